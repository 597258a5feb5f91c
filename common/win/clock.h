// The clock and the timers of every thread that paces frames: the performance counter
// (the tick count moves in 15.6 ms steps on Windows, longer than a whole wait), the
// system timer raised to 1 ms while a pacing thread runs, the process's opt-out of
// Windows 11's rule that ignores a raised timer once its windows are hidden, and a
// waitable timer that sleeps to a due time and wakes early for a stop.
#pragma once

#include <windows.h>

#include "common/win/owners.h"

namespace halvik {

// The performance counter in 100-ns units, and in milliseconds.
LONGLONG CounterNow();
double CounterMs();

// Raises the system timer to 1 ms for its lifetime: the default timer rounds every sleep
// up to 15.6 ms, a whole period at 60 fps.
class TimerResolution {
 public:
  TimerResolution();
  ~TimerResolution();
  TimerResolution(const TimerResolution&) = delete;
  TimerResolution& operator=(const TimerResolution&) = delete;
  bool Raised() const { return raised_; }

 private:
  bool raised_;
};

// Windows 11 ignores a raised timer for a process whose windows are hidden or minimised
// (a tray application, a minimised client), so every sleep there takes 15.6 ms again.
// Opts this process out of that rule. Returns the system's answer: false on systems
// that do not know the rule, where nothing needs doing. Safe to call more than once.
bool KeepTimerResolutionWhenHidden();

// A sleep to a due time on the performance counter: a high-resolution waitable timer
// where the system offers one, else an ordinary waitable timer (under the raised
// system timer). Used by one thread at a time.
class PreciseSleeper {
 public:
  PreciseSleeper();
  PreciseSleeper(const PreciseSleeper&) = delete;
  PreciseSleeper& operator=(const PreciseSleeper&) = delete;

  bool HighResolution() const { return highResolution_; }
  // Sleeps until CounterNow() reaches `due` (100-ns units). False when `wake` (may be
  // null) was signalled first, true when the time passed.
  bool SleepUntil(LONGLONG due, HANDLE wake);

 private:
  UniqueHandle timer_;
  bool highResolution_ = false;
};

}  // namespace halvik
