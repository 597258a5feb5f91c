#include "engine/core/frame_schedule.h"

namespace halvik::engine {

std::int64_t FramePeriod100ns(std::int32_t fps) {
  if (fps <= 0) return 0;
  return static_cast<std::int64_t>(1000.0 / fps) * 10'000;
}

std::int64_t NextFrameDue(std::int64_t previousDue, std::int64_t now, std::int64_t period) {
  if (previousDue == kNoFrameYet || period <= 0) return now;
  const std::int64_t due = previousDue + period;
  // Up to one period late: taken at once, and the frame after keeps the grid.
  if (now - due > period) return now;
  return due;
}

}  // namespace halvik::engine
