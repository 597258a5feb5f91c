// The capture worker's pace rule, natively under the sanitizers.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/frame_schedule.h"

namespace halvik::engine {
namespace {

TEST(FrameSchedule, PeriodIsTheCamerasWholeMilliseconds) {
  struct Case {
    std::int32_t fps;
    std::int64_t period;
  } cases[] = {
      {30, 330'000}, {25, 400'000}, {24, 410'000}, {15, 660'000}, {60, 160'000}, {1, 10'000'000},
      {1000, 10'000}, {2000, 0}, {0, 0}, {-5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FramePeriod100ns(c.fps), c.period) << c.fps << " fps";
}

TEST(FrameSchedule, NextDueKeepsTheGridAndSkipsAfterAStall) {
  constexpr std::int64_t p = 333'333;  // 30 fps
  constexpr std::int64_t t = 50'000'000'000;  // the counter some hours after boot
  struct Case {
    const char* what;
    std::int64_t previous, now, next;
  } cases[] = {
      {"the first frame: at once", kNoFrameYet, t, t},
      {"on time: one period on", t, t + 10'000, t + p},
      {"woken a little early: still one period on", t, t - 500, t + p},
      {"late by a little: the grid is kept, taken at once", t, t + p + 120'000, t + p},
      {"late by exactly one period: still on the grid", t, t + 2 * p, t + p},
      {"a long stall: start again from now", t, t + p + p + 1, t + 2 * p + 1},
      {"a stall of seconds: from now, no burst", t, t + 30'000'000, t + 30'000'000},
      {"a counter near zero", 0, 5, p},
  };
  for (const Case& c : cases) EXPECT_EQ(NextFrameDue(c.previous, c.now, p), c.next) << c.what;
}

TEST(FrameSchedule, ThirtyFramesTakeThirtyPeriodsExactly) {
  // Frames taken the moment they fall due: nothing is lost to rounding, so the worker
  // and the camera (33 ms a sample at 30 fps) never drift apart.
  std::int64_t due = NextFrameDue(kNoFrameYet, 1'000, FramePeriod100ns(30));
  for (int i = 0; i < 30; ++i) due = NextFrameDue(due, due, FramePeriod100ns(30));
  EXPECT_EQ(due - 1'000, 30 * 330'000);
}

TEST(FrameSchedule, APeriodThatIsNotPositiveGivesNow) {
  EXPECT_EQ(NextFrameDue(100, 5'000, 0), 5'000);
  EXPECT_EQ(NextFrameDue(100, 5'000, -1), 5'000);
}

}  // namespace
}  // namespace halvik::engine
