#include "camera/core/phase_follow.h"

#include <cmath>

namespace halvik::camera {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Into (-period/2, period/2].
std::int64_t Wrap(std::int64_t value, std::int64_t period) {
  std::int64_t r = value % period;
  if (r > period / 2) r -= period;
  if (r <= -period / 2) r += period;
  return r;
}

}  // namespace

std::int64_t CPhaseFollower::Margin(std::int64_t period) {
  // An eighth of a period covers the producer's jitter; within 2 to 5 ms.
  const std::int64_t eighth = period / 8;
  return eighth < 20'000 ? 20'000 : eighth > 50'000 ? 50'000 : eighth;
}

void CPhaseFollower::Reset(std::int64_t period) {
  period_ = period > 0 ? period : 1;
  offset_ = 0;
  margin_ = Margin(period_);
  const std::int64_t perSecond = 10'000'000 / period_;
  window_ = perSecond < 1 ? 1 : perSecond > kWindow ? kWindow : static_cast<int>(perSecond);
  next_ = seen_ = 0;
  for (bool& a : arrived_) a = false;
}

void CPhaseFollower::Observe(std::int64_t gridTime, std::int64_t publishedAt) {
  if (period_ <= 1) return;
  // Where in the grid's period this frame arrived: an angle, so arrivals just before and
  // just after the grid's lines average to the line, not to half a period.
  arrived_[next_] = publishedAt != 0;
  if (arrived_[next_]) {
    const double at = static_cast<double>(Wrap(publishedAt - gridTime, period_)) / static_cast<double>(period_);
    cos_[next_] = std::cos(kTwoPi * at);
    sin_[next_] = std::sin(kTwoPi * at);
  }
  next_ = (next_ + 1) % window_;
  if (seen_ < window_) ++seen_;
  if (seen_ < window_) return;  // a second to learn the producer's phase

  double c = 0, s = 0;
  int arrivals = 0;
  for (int i = 0; i < window_; ++i) {
    if (!arrived_[i]) continue;
    c += cos_[i];
    s += sin_[i];
    ++arrivals;
  }
  // No producer, one at another rate (its arrivals turn round the period, or come in
  // fewer than half the samples), or one too irregular to follow: stay.
  if (arrivals * 2 < window_) return;
  const double agreement = std::sqrt(c * c + s * s) / arrivals;
  if (agreement < kMinAgreement) return;
  const double phase = std::atan2(s, c) / kTwoPi;  // (-1/2, 1/2] of a period
  const auto arrival = static_cast<std::int64_t>(std::llround(phase * static_cast<double>(period_)));
  // A producer whose frames come unevenly (a grab that takes longer now and then) gets
  // a wider margin: three of its standard deviations, read off the agreement, so that
  // its late frames still make their sample.
  const double spread = std::sqrt(-2.0 * std::log(agreement)) / kTwoPi * static_cast<double>(period_);
  std::int64_t margin = static_cast<std::int64_t>(3.0 * spread);
  if (margin < Margin(period_)) margin = Margin(period_);
  if (margin > period_ / 3) margin = period_ / 3;
  margin_ = margin;
  offset_ += Step(Aim(Wrap(arrival + margin, period_)) - offset_);
}

std::int64_t CPhaseFollower::Aim(std::int64_t target) const {
  // A quarter of a period either way at most. A client that stamps samples on arrival
  // counts its frame slots from the first sample, which went out on the grid, so its
  // slot boundaries lie half a period off the grid: a phase near there would put the
  // scheduler's jitter across them, two samples in one slot.
  const std::int64_t cap = period_ / 4;
  // A target beyond the cap is met at the first phase after it that the cap allows, a
  // quarter of a period before the grid: the frames then come well after a due time,
  // never near one, and are each shown a period later. Aiming at the nearer cap could
  // put the due time among the frames' arrivals, where each late one is lost. Near the
  // upper cap, a phase already on the early side stays there, so that the target's
  // small movements do not carry the phase across the whole range and back.
  if (target > cap || target < -cap) return -cap;
  if (target > cap - Margin(period_) && offset_ < 0) return -cap;
  return target;
}

std::int64_t CPhaseFollower::Step(std::int64_t toward) {
  return toward > kMaxStep ? kMaxStep : toward < -kMaxStep ? -kMaxStep : toward;
}

}  // namespace halvik::camera
