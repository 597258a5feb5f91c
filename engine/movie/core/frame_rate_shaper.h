// Turns decoded frames at the movie's own rate into frames at the destination rate: each
// output slot n (n / rate seconds after the first frame of a segment) gets the first
// decoded frame stamped at or after it, allowing for stamps rounded by a millisecond or
// two. Frames are repeated when the movie is slower and dropped when it is faster. Times
// count from the segment's first frame, which takes care of streams that start late
// (MPEG at about +0.54 s) and of the restart at 0 after a seek.
#pragma once

#include <cstdint>

#include "engine/movie/core/composition.h"

namespace halvik::engine {

class FrameRateShaper {
 public:
  // Output slots of one decoded frame: slots first .. first + count - 1.
  struct Slots {
    std::int64_t first = 0;
    std::int64_t count = 0;
  };

  explicit FrameRateShaper(double outputRate);

  // A new segment begins (run from stop, a seek): the next frame becomes slot 0.
  void Restart() { started_ = false; }

  // The slots the frame stamped `start` fills; none when it comes too early for the
  // next slot or before the segment's first frame.
  Slots Accept(RefTime start);

  // Stream time of slot n in the current segment, and its duration.
  RefTime SlotStart(std::int64_t n) const;
  RefTime SlotDuration() const { return duration_; }

  // A gap in the stamps is filled with repeats of at most about one second's worth;
  // the slots beyond are skipped rather than flooding the graph.
  std::int64_t MaxRepeats() const { return maxRepeats_; }

 private:
  RefTime Offset(std::int64_t n) const;

  double rate_;
  RefTime duration_;
  std::int64_t maxRepeats_;
  bool started_ = false;
  RefTime base_ = 0;
  std::int64_t next_ = 0;
};

}  // namespace halvik::engine
