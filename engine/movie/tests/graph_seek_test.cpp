// The seek sequence against stand-ins for a graph that misbehaves: a wait for completion
// must never run on a graph that did not stop, and is always bounded.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/movie/graph_seek.h"

namespace halvik::engine {
namespace {

// The result of Stop and the state reported afterwards are set separately, so a case can have Stop
// succeed on a graph that keeps running.
struct FakeControl {
  HRESULT stopResult = S_OK;
  OAFilterState stateAfterStop = State_Stopped;
  int runs = 0, pauses = 0;
  HRESULT Stop() { return stopResult; }
  HRESULT GetState(LONG, OAFilterState* state) {
    *state = stateAfterStop;
    return S_OK;
  }
  HRESULT Run() { return ++runs, S_OK; }
  HRESULT Pause() { return ++pauses, S_OK; }
};

struct FakeSeeking {
  HRESULT result = S_OK;
  // Starts at a value no test seeks to, so a SetPositions call that never came would show.
  LONGLONG position = -1;
  HRESULT SetPositions(LONGLONG* current, DWORD, LONGLONG*, DWORD) {
    position = *current;
    return result;
  }
};

struct FakeEvents {
  int waits = 0;
  long lastTimeout = 0;
  HRESULT WaitForCompletion(long timeoutMs, long* code) {
    ++waits;
    lastTimeout = timeoutMs;
    *code = 0;
    // The code a real wait returns on timeout. SeekGraph ignores it, so the seek must still count
    // as done.
    return E_ABORT;
  }
};

struct SeekCase {
  const char* name;
  HRESULT stopResult;
  OAFilterState stateAfterStop;
  int resume;
  int expectedWaits;
  int expectedRuns, expectedPauses;
};

// In the third case Stop fails, so there is no wait and no Run: the graph never left its state. In
// the fourth Stop succeeds but the state stays running, so the wait is skipped while Run is still
// called once, because resuming depends on Stop's result alone.
TEST(GraphSeek, WaitsOnlyOnAStoppedGraphAndNeverForEver) {
  const SeekCase cases[] = {
      {"stopped running graph", S_OK, State_Stopped, 2, 1, 1, 0},
      {"stopped paused graph", S_OK, State_Stopped, 3, 1, 0, 1},
      {"stop failed", E_FAIL, State_Running, 2, 0, 0, 0},
      {"stop succeeded but still running", S_OK, State_Running, 2, 0, 1, 0},
  };
  for (const SeekCase& c : cases) {
    FakeControl control;
    control.stopResult = c.stopResult;
    control.stateAfterStop = c.stateAfterStop;
    FakeSeeking seeking;
    FakeEvents events;
    EXPECT_EQ(SeekGraph(&control, &seeking, &events, 12345, c.resume), 1) << c.name;
    EXPECT_EQ(seeking.position, 12345) << c.name;
    EXPECT_EQ(events.waits, c.expectedWaits) << c.name;
    // Without a wait lastTimeout keeps its initial 0, which would fail the second check.
    if (events.waits) {
      EXPECT_NE(events.lastTimeout, static_cast<long>(INFINITE)) << c.name;
      EXPECT_GT(events.lastTimeout, 0) << c.name;
    }
    EXPECT_EQ(control.runs, c.expectedRuns) << c.name;
    EXPECT_EQ(control.pauses, c.expectedPauses) << c.name;
  }
}

TEST(GraphSeek, RefusedPositionReportsFailureAndRestoresTheState) {
  FakeControl control;
  FakeSeeking seeking;
  seeking.result = E_FAIL;
  FakeEvents events;
  EXPECT_EQ(SeekGraph(&control, &seeking, &events, 5, 3), 0);
  // The graph did stop, but with no new position there is nothing to settle, so only the pause is
  // restored.
  EXPECT_EQ(events.waits, 0);
  EXPECT_EQ(control.pauses, 1);
  // The cast gives the template a type to deduce, which a bare nullptr cannot. This call returns
  // before Stop is reached.
  EXPECT_EQ(SeekGraph(&control, static_cast<FakeSeeking*>(nullptr), &events, 5, 3), 0);
}

}  // namespace
}  // namespace halvik::engine
