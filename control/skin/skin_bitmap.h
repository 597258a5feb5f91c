// Skin bitmaps, the fonts of skinned texts and the off-screen surface every skinned
// control and dialog paints through. Skins are 24-bit bitmap resources of the library;
// their sizes are read from the bitmaps themselves. The GDI owners are the engine's (one
// owner per handle kind), and the font owner beside them.
#pragma once

#include <windows.h>

#include <string>

#include "engine/win/gdi_owners.h"

namespace halvik::ui {

using engine::GdiBitmap;
using engine::MemoryDc;
using engine::SelectedObject;

struct GdiFontTraits {
  using Raw = HFONT;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw font) { return font != nullptr; }
  static void Close(Raw font) { DeleteObject(font); }
};
// A font from CreateFont. Select it through SelectedObject, which puts the previous font
// back before the owner deletes this one.
using GdiFont = UniqueResource<GdiFontTraits>;

// The font skinned texts are drawn in: `face` (a string of the library's table, such as
// "ＭＳ ゴシック", so given whole as UTF-16), `height` pixels high, of `weight`; an empty
// owner when the system makes none.
GdiFont CreateSkinFont(const std::wstring& face, int height, int weight);

// Bitmap `id` of `instance`, or its English twin (id + 10000) in an English user
// interface where the picture has one; an id of 0 means "none" and gives an empty owner.
GdiBitmap LoadSkinBitmap(HINSTANCE instance, UINT id);
// Width and height of a bitmap; 0 × 0 for none.
SIZE BitmapSize(HBITMAP bitmap);

// Copies `bitmap` at its natural size with its top-left corner at (x, y).
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);
// Copies `bitmap` stretched to `dest`.
void StretchBitmap(HDC dc, HBITMAP bitmap, const RECT& dest);
// Repeats `bitmap` from the top-left of `dest` until `dest` is covered, clipped to it.
void TileBitmap(HDC dc, HBITMAP bitmap, const RECT& dest);

// An off-screen bitmap the size of a client area: painting goes into it and reaches the
// screen in one copy, so nothing flickers. The bitmap is re-made only when the size changes.
// The context's first bitmap is put back before the surface's own is deleted: Windows
// refuses to delete a bitmap that is still selected, which would leak one per dialog.
class OffscreenSurface {
 public:
  OffscreenSurface() = default;
  ~OffscreenSurface() { Reset(); }
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;

  // A memory context holding a bitmap of `size`, compatible with `screen`; null on failure.
  HDC Begin(HDC screen, SIZE size);
  // Copies `area` of the surface to the same place of `screen`.
  void Present(HDC screen, const RECT& area) const;
  // Drops the bitmap (the next Begin makes a new one).
  void Reset();

 private:
  MemoryDc dc_;
  GdiBitmap bitmap_;
  HGDIOBJ original_ = nullptr;
  SIZE size_{};
};

}  // namespace halvik::ui
