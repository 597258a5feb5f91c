// The pacing clock and timers, as the camera's and the engine's threads use them.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/win/clock.h"
#include "common/win/owners.h"

namespace halvik {
namespace {

TEST(Clock, TheCounterMovesForwardInHundredsOfNanoseconds) {
  const LONGLONG before = CounterNow();
  Sleep(20);
  const LONGLONG after = CounterNow();
  EXPECT_GE(after - before, 19 * 10'000);  // at least the sleep, in 100-ns units
  EXPECT_LT(after - before, 5'000 * 10'000);
}

// Windows 11's rule for hidden windows: the call is made and its answer reported. Wine
// and systems before Windows 8 may refuse it; nothing else depends on the answer.
TEST(Clock, TheTimerOptOutIsAskedFor) {
  const bool kept = KeepTimerResolutionWhenHidden();
  std::printf("SetProcessInformation(ProcessPowerThrottling, ignore timer resolution) -> %s\n",
              kept ? "accepted" : "refused");
  EXPECT_EQ(KeepTimerResolutionWhenHidden(), kept);  // asking again changes nothing
}

// Whichever timer the system gave, a sleep ends at its due time, never before it, and a
// wake ends it at once.
TEST(Clock, ASleepEndsAtItsDueTimeOrAtOnceWhenWoken) {
  const TimerResolution raised;
  PreciseSleeper sleeper;
  std::printf("high-resolution waitable timer: %s\n", sleeper.HighResolution() ? "yes" : "no (fallback)");
  UniqueHandle wake(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  for (const LONGLONG wait : {LONGLONG{0}, LONGLONG{5 * 10'000}, LONGLONG{40 * 10'000}}) {
    const LONGLONG due = CounterNow() + wait;
    EXPECT_TRUE(sleeper.SleepUntil(due, wake.Get()));
    EXPECT_GE(CounterNow(), due);
    EXPECT_TRUE(sleeper.SleepUntil(CounterNow() + wait, nullptr));
  }
  SetEvent(wake.Get());
  const LONGLONG start = CounterNow();
  EXPECT_FALSE(sleeper.SleepUntil(start + 30'000'000, wake.Get()));
  EXPECT_LT(CounterNow() - start, 1'000 * 10'000) << "a woken sleep went on";
}

}  // namespace
}  // namespace halvik
