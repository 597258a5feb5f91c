#include "engine/movie/core/frame_rate_shaper.h"

#include <cmath>

namespace halvik::engine {
namespace {

constexpr RefTime kStampTolerance = 20000;

}  // namespace

FrameRateShaper::FrameRateShaper(double outputRate)
    : rate_(outputRate > 0.0 ? outputRate : 30.0),
      duration_(FrameDuration(rate_)),
      maxRepeats_(static_cast<std::int64_t>(std::ceil(rate_))) {}

RefTime FrameRateShaper::Offset(std::int64_t n) const {
  // From the slot number each time, so rounding never accumulates over a long movie.
  return static_cast<RefTime>(std::llround(static_cast<double>(n) * 10000000.0 / rate_));
}

RefTime FrameRateShaper::SlotStart(std::int64_t n) const { return base_ + Offset(n); }

FrameRateShaper::Slots FrameRateShaper::Accept(RefTime start) {
  if (!started_) {
    started_ = true;
    base_ = start;
    next_ = 0;
  }
  if (start < base_) return {};
  // A frame counts for a slot up to 2 ms early: stamps are rounded (333333 for 1/30 s,
  // whole milliseconds in some containers) and would otherwise miss slots of the same
  // nominal rate and drop frames.
  const RefTime relative = start - base_ + kStampTolerance;
  if (Offset(next_) > relative) return {};
  // Last slot whose time has been reached by this frame.
  std::int64_t last = static_cast<std::int64_t>(static_cast<double>(relative) * rate_ / 10000000.0);
  while (Offset(last + 1) <= relative) ++last;
  while (last > next_ && Offset(last) > relative) --last;
  Slots slots{next_, last - next_ + 1};
  if (slots.count > maxRepeats_) {
    slots.first = last - maxRepeats_ + 1;
    slots.count = maxRepeats_;
  }
  next_ = last + 1;
  return slots;
}

}  // namespace halvik::engine
