// The screen grabber of the window and desktop sources, and the GDI side of the pixel
// path: a window (or the desktop window) scaled into a frame of the destination size with
// its aspect ratio kept and black bars around it, a GDI bitmap copied into a packed frame,
// and a 24-bit frame drawn into the preview window.
#pragma once

#include <windows.h>

#include "common/win/owners.h"
#include "engine/core/packed_frame.h"
#include "engine/win/gdi_owners.h"

namespace halvik::engine {

class CCapWnd {
 public:
  CCapWnd() = default;
  virtual ~CCapWnd() = default;
  CCapWnd(const CCapWnd&) = delete;
  CCapWnd& operator=(const CCapWnd&) = delete;

  // The window to grab and the area of it (window coordinates, frame included); no area
  // or an empty one means the whole window. Safe while another thread grabs.
  void SetTarget(HWND window, const RECT* area);
  HWND Target() const;
  RECT Area() const;

  // One frame of w x h at the display's depth, or empty when the target is gone, a size
  // is not positive or GDI refuses. `reuse`, a frame an earlier grab returned, lends its
  // block when it has the size this one needs. One grabbing thread at a time.
  PackedFrame Grab(int w, int h, PackedFrame reuse = {});

 private:
  mutable CriticalSection lock_;  // the target is set on the caller's thread, read by the worker
  HWND window_ = nullptr;
  RECT area_{};
  // The bitmap of the last grab, kept for the next one of the same size: a fresh one has
  // all its pages faulted in again, which at 1280 x 720 costs more than the copy itself.
  GdiBitmap bitmap_;
  int bitmapWidth_ = 0, bitmapHeight_ = 0;
};

// The bitmap's pixels as a packed frame (1, 4, 8, 16, 24 or 32 bits), or empty. A
// 32-bit result goes into `reuse`'s block when that has exactly the size needed.
PackedFrame BitmapToPackedFrame(HBITMAP bitmap, PackedFrame reuse = {});

// Draws a 24-bit frame into the window's client area with the aspect ratio kept and the
// uncovered bands black. True when the image was drawn.
bool DrawFrame(const PackedFrame& frame, HWND window);

}  // namespace halvik::engine
