// The camera's phase follows a producer at its own rate to just after its frames, by
// small steps and never more than a quarter of a period off its grid; it stays where it is without a
// producer or with one at another rate. A simulated producer and camera, in 100-ns units.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "camera/core/phase_follow.h"

namespace halvik::camera {
namespace {

struct Outcome {
  std::int64_t finalOffset = 0;
  std::int64_t largestStep = 0;
  std::int64_t largestOffset = 0;
  int missed = 0;  // frames of the last second that no sample showed
};

std::int64_t Late(std::int64_t frame, std::int64_t jitter) {
  if (jitter <= 0) return 0;
  const std::uint64_t mixed = static_cast<std::uint64_t>(frame) * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<std::int64_t>((mixed >> 33) % static_cast<std::uint64_t>(jitter));
}

// A camera of period `period` and a producer of period `producerPeriod` whose first
// frame comes `phase` after the camera's first sample (0 period: no producer). Each
// sample shows the newest frame published by its due time.
// `jitter`: each frame comes up to that much later than its slot, by a fixed
// pseudo-random sequence (a grab that takes longer now and then).
Outcome Simulate(std::int64_t period, std::int64_t producerPeriod, std::int64_t phase, int samples,
                 std::int64_t jitter = 0) {
  CPhaseFollower follower;
  follower.Reset(period);
  Outcome run;
  std::int64_t lastFrame = -1, previousOffset = 0;
  const int lastSecondFrom = samples - static_cast<int>(10'000'000 / period);
  std::int64_t firstOfLastSecond = -1;
  for (int k = 0; k < samples; ++k) {
    const std::int64_t grid = k * period;
    const std::int64_t due = grid + follower.Offset();
    std::int64_t published = 0, frame = -1;
    if (producerPeriod > 0 && due >= phase) {
      frame = (due - phase) / producerPeriod;
      // The newest frame already out at `due`: the slot's own, unless it comes late.
      while (frame >= 0 && phase + frame * producerPeriod + Late(frame, jitter) > due) --frame;
      if (frame >= 0) published = phase + frame * producerPeriod + Late(frame, jitter) + 1;  // never 0
    }
    const bool fresh = frame >= 0 && frame != lastFrame;
    if (k >= lastSecondFrom && fresh) {
      if (firstOfLastSecond < 0)
        firstOfLastSecond = frame;
      else
        run.missed += static_cast<int>(frame - lastFrame - 1);  // frames skipped over
    }
    follower.Observe(grid, fresh ? published : 0);
    lastFrame = frame;
    const std::int64_t step = std::llabs(follower.Offset() - previousOffset);
    if (step > run.largestStep) run.largestStep = step;
    if (std::llabs(follower.Offset()) > run.largestOffset) run.largestOffset = std::llabs(follower.Offset());
    previousOffset = follower.Offset();
  }
  run.finalOffset = follower.Offset();
  return run;
}

std::int64_t Wrapped(std::int64_t value, std::int64_t period) {
  std::int64_t r = value % period;
  if (r > period / 2) r -= period;
  if (r <= -period / 2) r += period;
  return r;
}

TEST(PhaseFollower, FollowsAProducerAtItsOwnRateAndStaysForAnyOther) {
  constexpr std::int64_t P30 = 330'000, P24 = 410'000, P60 = 160'000;
  struct Case {
    const char* what;
    std::int64_t period, producerPeriod, phase;
    bool follows;
  };
  const Case cases[] = {
      {"30 fps, frames a third into the period", P30, P30, P30 / 3, true},
      {"30 fps, frames just before the grid", P30, P30, P30 - 5'000, true},
      {"30 fps, frames just after the grid", P30, P30, 2'000, true},
      {"24 fps, frames near half a period", P24, P24, P24 / 2 - 10'000, true},
      {"60 fps, frames two thirds in", P60, P60, P60 * 2 / 3, true},
      {"30 fps camera, exact 30 fps producer", P30, 333'333, P30 / 2, true},
      {"no producer", P30, 0, 0, false},
      {"a producer at 24 fps into 30", P30, 416'667, 1'000, false},
      {"a producer at 60 fps into 24", P24, 166'667, 1'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Simulate(c.period, c.producerPeriod, c.phase, 1200);
    EXPECT_LE(run.largestStep, CPhaseFollower::kMaxStep) << "a step larger than half a millisecond";
    EXPECT_LE(run.largestOffset, c.period / 4) << "more than a quarter of a period off the grid";
    if (!c.follows) {
      // At another rate the arrivals turn round the period: the phase may wander a
      // little while the estimate settles, but not follow them round.
      EXPECT_LT(std::llabs(run.finalOffset), c.period / 4);
      continue;
    }
    // Due just after the frames: the offset sits a margin after where they arrive, or,
    // where that is more than a quarter of a period off the grid, a quarter before it.
    std::int64_t target = Wrapped(c.phase + 1 + CPhaseFollower::Margin(c.period), c.period);
    if (std::llabs(target) > c.period / 4) target = -c.period / 4;
    if (c.producerPeriod == c.period) {
      EXPECT_NEAR(static_cast<double>(run.finalOffset), static_cast<double>(target), 2 * CPhaseFollower::kMaxStep);
    }
    EXPECT_EQ(run.missed, 0) << "frames were skipped over";
  }
}

TEST(PhaseFollower, AnUnevenProducerGetsAWiderMarginAndLosesNoFrame) {
  // Frames up to 10 ms late at 30 fps: the fixed margin of 4 ms would miss the later
  // ones, each then shown a period late in place of the next.
  constexpr std::int64_t P30 = 330'000;
  for (const std::int64_t phase : {P30 / 5, P30 / 2, P30 - 30'000}) {
    SCOPED_TRACE(phase);
    const Outcome run = Simulate(P30, P30, phase, 1200, 100'000);
    EXPECT_EQ(run.missed, 0) << "offset " << run.finalOffset;
    EXPECT_LE(run.largestOffset, P30 / 4);
  }
  CPhaseFollower steady;
  steady.Reset(P30);
  EXPECT_EQ(steady.CurrentMargin(), CPhaseFollower::Margin(P30));
}

}  // namespace
}  // namespace halvik::camera
