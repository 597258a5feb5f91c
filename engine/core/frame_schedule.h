// The capture worker's pace: when each frame falls due, on the performance counter in
// 100-ns units. The period is the camera's own (whole milliseconds: 33 ms at 30 fps,
// 41 ms at 24), and due times are added up, so the worker keeps exactly the camera's
// rate over minutes: a worker at another rate, however close, drifts through the
// camera's period and its frames keep meeting the samples' due times, where a frame
// just missed is shown a period late or not at all. Plain functions of their inputs,
// free of system calls.
#pragma once

#include <cstdint>
#include <limits>

namespace halvik::engine {

// Counter units (100 ns) in a second.
inline constexpr std::int64_t kCounterPerSecond = 10'000'000;

// The period at fps frames per second in 100-ns units, whole milliseconds as the
// camera's (30 fps: 330'000); 0 when fps is not positive, a rate the worker refuses to
// run at.
std::int64_t FramePeriod100ns(std::int32_t fps);

// Stands for "no frame taken yet" in NextFrameDue.
inline constexpr std::int64_t kNoFrameYet = std::numeric_limits<std::int64_t>::min();

// When the next frame falls due, given when the previous one was due (kNoFrameYet before
// the first, which is due at once), the counter now and the period: one period after the
// previous due time, however late that frame was taken, so lateness is made up. After a
// stall of more than one period the schedule starts again from now: the missed frames
// are skipped, not grabbed in a burst. A period that is not positive gives now.
std::int64_t NextFrameDue(std::int64_t previousDue, std::int64_t now, std::int64_t period);

}  // namespace halvik::engine
