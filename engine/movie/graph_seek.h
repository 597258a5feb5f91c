// Repositioning a movie graph: stop it, set the position, let the stopped graph settle,
// and return it to the state it had. Written over the three graph interfaces it uses so
// the order of the steps can be checked with stand-ins for a graph that misbehaves.
#pragma once

#include <windows.h>
#include <dshow.h>

namespace halvik::engine {

// A stopped graph has nothing left to complete; this only bounds a graph that says so late.
inline constexpr long kSeekSettleMs = 500;
// How long Stop may take to reach the stopped state before the wait is skipped.
inline constexpr DWORD kSeekStopStateMs = 1000;

template <class Control>
void ResumeAfterSeek(Control* control, bool stopped, int resume) {
  if (!stopped) return;
  if (resume == 2) control->Run();
  else if (resume == 3) control->Pause();
}

// `position` in 100-ns units. `resume`: 2 to run again, 3 to pause again (the graph's own
// running and paused states), otherwise the graph stays stopped. 1 when the position was set.
template <class Control, class Seeking, class Events>
int SeekGraph(Control* control, Seeking* seeking, Events* events, LONGLONG position, int resume) {
  if (!seeking) return 0;
  const bool stopped = control && SUCCEEDED(control->Stop());
  const bool placed = SUCCEEDED(
      seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
  // Waiting for completion on a graph that still runs would last until the movie ends,
  // or for ever on one that never ends: only a graph that is really stopped is waited for.
  OAFilterState state = State_Running;
  if (placed && stopped && events && SUCCEEDED(control->GetState(kSeekStopStateMs, &state)) &&
      state == State_Stopped) {
    long code = 0;
    events->WaitForCompletion(kSeekSettleMs, &code);
  }
  ResumeAfterSeek(control, stopped, resume);
  return placed ? 1 : 0;
}

}  // namespace halvik::engine
