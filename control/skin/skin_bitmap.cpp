#include "control/skin/skin_bitmap.h"

#include <algorithm>

#include "common/win/ui_language.h"

namespace halvik::ui {
namespace {

// A picture that carries words has an English twin at its id plus this; the others are
// the same in every language and have none.
constexpr UINT kEnglishTwinOffset = 10000;

}  // namespace

GdiBitmap LoadSkinBitmap(HINSTANCE instance, UINT id) {
  if (id == 0) return GdiBitmap();
  if (win::ChosenUiLanguage() == win::UiLanguage::English && id < kEnglishTwinOffset) {
    if (HBITMAP twin = LoadBitmapA(instance, MAKEINTRESOURCEA(id + kEnglishTwinOffset))) return GdiBitmap(twin);
  }
  return GdiBitmap(LoadBitmapA(instance, MAKEINTRESOURCEA(id)));
}

GdiFont CreateSkinFont(const std::wstring& face, int height, int weight) {
  return GdiFont(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

namespace {

// Runs `draw(source dc, bitmap size)` with `bitmap` selected into a memory context.
template <typename Draw>
void WithBitmapDc(HDC dc, HBITMAP bitmap, Draw draw) {
  if (!dc || !bitmap) return;
  MemoryDc source(CreateCompatibleDC(dc));
  if (!source) return;
  // Declared after the context, so it is destroyed first and the bitmap is deselected before the
  // context goes.
  SelectedObject selected(source.Get(), bitmap);
  draw(source.Get(), BitmapSize(bitmap));
}

}  // namespace

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  WithBitmapDc(dc, bitmap, [&](HDC source, SIZE size) { BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY); });
}

void StretchBitmap(HDC dc, HBITMAP bitmap, const RECT& dest) {
  WithBitmapDc(dc, bitmap, [&](HDC source, SIZE size) {
    const int width = dest.right - dest.left;
    const int height = dest.bottom - dest.top;
    if (width <= 0 || height <= 0) return;
    if (width == size.cx && height == size.cy) {
      BitBlt(dc, dest.left, dest.top, width, height, source, 0, 0, SRCCOPY);
      return;
    }
    // COLORONCOLOR drops surplus pixels instead of combining them, which would spoil the colours;
    // the caller's mode is put back afterwards.
    const int previous = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, dest.left, dest.top, width, height, source, 0, 0, size.cx, size.cy, SRCCOPY);
    SetStretchBltMode(dc, previous);
  });
}

void TileBitmap(HDC dc, HBITMAP bitmap, const RECT& dest) {
  WithBitmapDc(dc, bitmap, [&](HDC source, SIZE size) {
    // A zero step would keep the loops below from ending.
    if (size.cx <= 0 || size.cy <= 0) return;
    for (int y = dest.top; y < dest.bottom; y += size.cy) {
      for (int x = dest.left; x < dest.right; x += size.cx) {
        // The last column and row are cut to fit: a 10 pixel tile over a width of 25 is copied 10,
        // 10 and 5 pixels wide.
        const int width = std::min<int>(size.cx, dest.right - x);
        const int height = std::min<int>(size.cy, dest.bottom - y);
        BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
      }
    }
  });
}

HDC OffscreenSurface::Begin(HDC screen, SIZE size) {
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  if (dc_ && bitmap_ && size.cx == size_.cx && size.cy == size_.cy) return dc_.Get();
  Reset();
  dc_.Reset(CreateCompatibleDC(screen));
  // Made compatible with the screen context, because a fresh memory context holds a monochrome
  // bitmap and would give a monochrome surface.
  bitmap_.Reset(CreateCompatibleBitmap(screen, size.cx, size.cy));
  if (!dc_ || !bitmap_) {
    // Drops whichever half succeeded, so the next Begin starts from nothing.
    Reset();
    return nullptr;
  }
  original_ = SelectObject(dc_.Get(), bitmap_.Get());
  size_ = size;
  return dc_.Get();
}

void OffscreenSurface::Present(HDC screen, const RECT& area) const {
  if (!dc_) return;
  BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_.Get(), area.left, area.top,
         SRCCOPY);
}

void OffscreenSurface::Reset() {
  // Must come before both owners are reset, while the context is still there to select into.
  if (dc_ && original_) SelectObject(dc_.Get(), original_);
  original_ = nullptr;
  bitmap_.Reset();
  dc_.Reset();
  size_ = SIZE{};
}

}  // namespace halvik::ui
