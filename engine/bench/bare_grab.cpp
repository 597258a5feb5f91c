/*
 * Measures plain GDI capture: BareGrab stretches a screen area into one bitmap, reads it back as
 * 24-bit pixels, and divides the elapsed NowMs time by the number of frames. The DCs, bitmap and
 * pixel buffer are made before the clock starts, so their cost stays out of the figure.
 */
#include "engine/bench/bare_grab.h"

#include <vector>

#include "engine/win/gdi_owners.h"
#include "transport/camera_transport.h"

namespace halvik::engine::bench {

double NowMs() {
  // The frequency is fixed while the system runs, so one query serves all calls.
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

BareGrabFigures BareGrab(int w, int h, int frames, const RECT* source) {
  BareGrabFigures f;
  HWND desktop = GetDesktopWindow();
  RECT bounds;
  GetWindowRect(desktop, &bounds);
  if (source) bounds = *source;
  WindowDc screen(desktop, true);
  MemoryDc memory(CreateCompatibleDC(screen.Get()));
  GdiBitmap bitmap(CreateCompatibleBitmap(screen.Get(), w, h));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  std::vector<unsigned char> pixels(static_cast<size_t>(FrameStride(w)) * h);
  const double start = NowMs();
  for (int i = 0; i < frames; ++i) {
    {
      // The inner scope ends the selection before GetDIBits, which requires a bitmap not selected
      // into a DC.
      SelectedObject selected(memory.Get(), bitmap.Get());
      SetStretchBltMode(memory.Get(), COLORONCOLOR);
      if (!StretchBlt(memory.Get(), 0, 0, w, h, screen.Get(), bounds.left, bounds.top, bounds.right - bounds.left,
                      bounds.bottom - bounds.top, SRCCOPY))
        ++f.failed;
    }
    if (!GetDIBits(memory.Get(), bitmap.Get(), 0, h, pixels.data(), &info, DIB_RGB_COLORS)) ++f.failed;
  }
  // The divisor is frames, so it must be above zero.
  f.msPerFrame = (NowMs() - start) / frames;
  return f;
}

}  // namespace halvik::engine::bench
