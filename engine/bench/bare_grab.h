// The least GDI work that yields the desktop's pixels at a given size: one stretch into a
// bitmap kept between frames and one read of its pixels. The benchmarks set the engine's
// figures beside it.
#pragma once

#include <windows.h>

namespace halvik::engine::bench {

struct BareGrabFigures {
  double msPerFrame = 0;
  int failed = 0;
};

// Milliseconds of the performance counter.
double NowMs();

// `frames` grabs of `source` (desktop-window coordinates; null: the whole desktop)
// into w x h pixels.
BareGrabFigures BareGrab(int w, int h, int frames, const RECT* source = nullptr);

}  // namespace halvik::engine::bench
