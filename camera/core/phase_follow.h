// Where in the camera's period the producer's frames arrive, and how far the camera
// moves its due times toward just after them. The producer and the camera run at the
// same nominal rate on clocks of their own, so without this a frame lands at a fixed,
// arbitrary point of the camera's period: often just after a sample fell due, when it
// waits a whole period. The camera's phase follows the arrivals slowly, so the intervals
// between samples stay even. Free of Windows calls: tested natively.
#pragma once

#include <cstdint>

namespace halvik::camera {

class CPhaseFollower {
 public:
  // Forgets what it saw; `period` in 100-ns units.
  void Reset(std::int64_t period);
  // Called once a sample: `gridTime` is when the sample fell due on the camera's own
  // grid (its first sample plus whole periods, without the offset), `publishedAt` the
  // producer's counter time of the frame the sample showed when it was a new one, else
  // 0. Moves the offset toward its target by at most kMaxStep.
  void Observe(std::int64_t gridTime, std::int64_t publishedAt);
  // Added to the grid time of every later sample; within a quarter of a period.
  std::int64_t Offset() const { return offset_; }

  // A sample falls due at least this long after the frame it is meant to show arrives;
  // longer when the frames come unevenly (CurrentMargin), at most a third of a period.
  static std::int64_t Margin(std::int64_t period);
  std::int64_t CurrentMargin() const { return margin_; }
  static constexpr std::int64_t kMaxStep = 5'000;  // 0.5 ms a sample
  // Below this agreement among the arrivals of the last second, the producer is taken to
  // run at another rate (or not at all), and the phase stays where it is.
  static constexpr double kMinAgreement = 0.8;

 private:
  // Where the offset heads for a target phase (where the frames arrive plus the margin).
  std::int64_t Aim(std::int64_t target) const;
  static std::int64_t Step(std::int64_t toward);

  static constexpr int kWindow = 64;  // samples in about a second, at most
  std::int64_t period_ = 0;
  std::int64_t offset_ = 0;
  std::int64_t margin_ = 0;
  int window_ = 1;  // samples looked back at: about a second
  int next_ = 0, seen_ = 0;
  bool arrived_[kWindow] = {};
  double cos_[kWindow] = {}, sin_[kWindow] = {};
};

}  // namespace halvik::camera
