/*
 * Moves pixels between windows and packed frames through GDI. A grab takes a snapshot of the
 * target under the lock, scales that window into a cached bitmap and passes the bitmap to
 * BitmapToPackedFrame, which asks GDI first for the layout and then for the pixels. DrawFrame goes
 * the other way and shares no state with the grabber. The lock guards the target window and its
 * area but not the cached bitmap, which is why two grabs on one object must not overlap. Failures
 * come back as an empty frame or false.
 */
#include "engine/win/cap_wnd.h"

#include <cstring>
#include <utility>

#include "engine/win/gdi_owners.h"

namespace halvik::engine {

namespace {

FitRect ToFit(const RECT& r) { return FitRect{r.left, r.top, r.right, r.bottom}; }

// Room for the header and the largest colour table GetDIBits may fill.
struct DibInfoWithTable {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

}  // namespace

// Window and area change under one lock, so a grab cannot pair a new window with the old area. A
// null area is stored as zeros, which Grab reads as the whole window.
void CCapWnd::SetTarget(HWND window, const RECT* area) {
  CriticalSectionLock lock(lock_);
  window_ = window;
  if (area) {
    area_ = *area;
  } else {
    area_ = RECT{};
  }
}

HWND CCapWnd::Target() const {
  CriticalSectionLock lock(lock_);
  return window_;
}

RECT CCapWnd::Area() const {
  CriticalSectionLock lock(lock_);
  return area_;
}

PackedFrame CCapWnd::Grab(int w, int h, PackedFrame reuse) {
  HWND window;
  RECT source;
  {
    // Only this copy is locked. The slow GDI work below uses the snapshot, so SetTarget need not
    // wait for it, and a change made meanwhile applies from the next grab.
    CriticalSectionLock lock(lock_);
    window = window_;
    source = area_;
  }
  if (!window || !IsWindow(window) || w <= 0 || h <= 0) return {};
  if (source.left >= source.right || source.top >= source.bottom) {
    RECT bounds;
    if (!GetWindowRect(window, &bounds)) return {};
    // GetWindowRect answers in screen coordinates, while the copy needs them relative to the
    // window's own corner: a window from (700,40) to (1020,280) becomes 0,0,320,240.
    source = RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
  }

  WindowDc windowDc(window, true);
  if (!windowDc) return {};
  MemoryDc memory(CreateCompatibleDC(windowDc.Get()));
  if (!memory) return {};
  if (!bitmap_ || bitmapWidth_ != w || bitmapHeight_ != h) {
    bitmap_.Reset(CreateCompatibleBitmap(windowDc.Get(), w, h));
    bitmapWidth_ = bitmap_ ? w : 0;
    bitmapHeight_ = bitmap_ ? h : 0;
  }
  if (!bitmap_) return {};

  bool copied;
  {
    SelectedObject selected(memory.Get(), bitmap_.Get());
    if (!selected.Selected()) return {};
    RECT all{0, 0, w, h};
    // The cached bitmap still holds the previous grab. Without this fill, old pixels would show
    // wherever the fitted image does not reach: a 400x200 source in a 160x120 frame covers 160x80
    // and leaves 40 rows.
    FillRect(memory.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FitRect fitted{0, 0, w, h};
    AspectFit(&fitted, source.right - source.left, source.bottom - source.top);
    // COLORONCOLOR drops surplus rows and columns. The default mode would combine them with their
    // neighbours by AND and darken a shrunken picture.
    SetStretchBltMode(memory.Get(), COLORONCOLOR);
    copied = StretchBlt(memory.Get(), fitted.left, fitted.top, fitted.right - fitted.left,
                        fitted.bottom - fitted.top, windowDc.Get(), source.left, source.top,
                        source.right - source.left, source.bottom - source.top, SRCCOPY) != FALSE;
  }  // the bitmap is deselected here, before GetDIBits reads it
  if (!copied) return {};
  return BitmapToPackedFrame(bitmap_.Get(), std::move(reuse));
}

PackedFrame BitmapToPackedFrame(HBITMAP bitmap, PackedFrame reuse) {
  if (!bitmap) return {};
  WindowDc screen(nullptr, false);
  if (!screen) return {};
  DibInfoWithTable info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  // With no buffer and a bit count of 0, GetDIBits fills in just the header, giving the bitmap's
  // own size and depth for the checks and sizes below.
  if (!GetDIBits(screen.Get(), bitmap, 0, 0, nullptr, bmi, DIB_PAL_COLORS)) return {};
  const int bits = info.header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
  if (info.header.biWidth <= 0 || info.header.biHeight <= 0) return {};

  DibHeader header{};
  std::memcpy(&header, &info.header, sizeof header);
  // Packed frames carry no colour masks: 16-bit pixels are taken as 5-6-5, 32-bit as
  // blue, green, red and a spare byte, which is what the display hands out.
  header.compression = 0;
  // The product is formed in 64 bits so that large dimensions do not wrap. At 160x120 and 32 bits
  // a row is 640 bytes and the image 76800.
  const std::uint64_t image = RowLength(header.width, bits) * static_cast<std::uint64_t>(header.height);
  header.sizeImage = static_cast<std::uint32_t>(image);
  const std::uint64_t table = ColorTableEntries(header) * sizeof(RGBQUAD);
  const std::uint64_t total = kDibHeaderSize + table + image;
  // A 32-bit block holds no colour table and no row padding: GetDIBits below writes every
  // byte of it but the header, which is written fresh.
  PackedFrame frame = bits == 32 && reuse.Size() == total ? std::move(reuse)
                                                          : PackedFrame::Allocate(static_cast<std::size_t>(total));
  if (frame.Empty()) return frame;
  frame.SetHeader(header);
  // The pixels themselves are asked for as colours: with palette indices requested,
  // deeper bitmaps come back as indices into the palette rather than as colours.
  if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(header.height), frame.Bits(), bmi, DIB_RGB_COLORS) == 0)
    return {};
  // The colour table sits between header and pixels, and GetDIBits put its own table into info,
  // not into the frame. It is filled here from the screen's palette, swapping the order because
  // PALETTEENTRY starts with red and RGBQUAD with blue.
  if (bits <= 8) {
    PALETTEENTRY entries[256] = {};
    const auto count = static_cast<UINT>(ColorTableEntries(header));
    GetSystemPaletteEntries(screen.Get(), 0, count, entries);
    auto* colors = reinterpret_cast<RGBQUAD*>(frame.Data() + kDibHeaderSize);
    for (UINT i = 0; i < count; ++i)
      colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, entries[i].peFlags};
  }
  return frame;
}

bool DrawFrame(const PackedFrame& frame, HWND window) {
  if (!window || !IsWindow(window) || frame.Empty()) return false;
  const DibHeader header = frame.Header();
  if (header.width <= 0 || header.height <= 0) return false;
  RECT client;
  if (!GetClientRect(window, &client)) return false;
  FitRect fitted = ToFit(client);
  AspectFit(&fitted, header.width, header.height);

  WindowDc dc(window, false);
  if (!dc) return false;
  int lines;
  {
    StretchModeScope mode(dc.Get(), COLORONCOLOR);
    lines = StretchDIBits(dc.Get(), fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
                          0, 0, header.width, header.height, frame.Bits(),
                          reinterpret_cast<const BITMAPINFO*>(frame.Data()), DIB_RGB_COLORS, SRCCOPY);
  }
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // The bars lie either left and right or above and below the image. A 160x120 frame in a 160x160
  // client leaves 40 rows, so the second form applies; on an exact fit its rectangles are empty
  // and nothing is filled. Painting just these strips avoids wiping the picture between frames.
  RECT bands[2];
  if (client.left < fitted.left) {
    bands[0] = RECT{client.left, fitted.top, fitted.left, fitted.bottom};
    bands[1] = RECT{fitted.right, fitted.top, client.right, fitted.bottom};
  } else {
    bands[0] = RECT{client.left, client.top, client.right, fitted.top};
    bands[1] = RECT{client.left, fitted.bottom, client.right, client.bottom};
  }
  for (const RECT& band : bands) FillRect(dc.Get(), &band, black);
  // StretchDIBits gives 0 lines on failure. The bars have been painted by then even if the image
  // was not.
  return lines > 0;
}

}  // namespace halvik::engine
