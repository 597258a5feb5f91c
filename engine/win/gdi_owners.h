// Owners for the GDI objects the engine makes per frame: device contexts (released or
// deleted the way they were obtained), bitmaps, and objects selected into a context (the
// previous object is put back first). Every grab and draw path holds its objects through
// these, so no early return leaves a context or a bitmap behind.
#pragma once

#include <windows.h>

#include <utility>

#include "common/win/owners.h"

namespace halvik::engine {

// A context from GetDC/GetWindowDC, handed back with ReleaseDC for the same window.
class WindowDc {
 public:
  // whole = true: the window's whole area including its frame (GetWindowDC).
  WindowDc(HWND window, bool whole) : window_(window), dc_(whole ? GetWindowDC(window) : GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

struct MemoryDcTraits {
  using Raw = HDC;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw dc) { return dc != nullptr; }
  static void Close(Raw dc) { DeleteDC(dc); }
};
// A context from CreateCompatibleDC.
using MemoryDc = UniqueResource<MemoryDcTraits>;

struct GdiBitmapTraits {
  using Raw = HBITMAP;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw bitmap) { return bitmap != nullptr; }
  static void Close(Raw bitmap) { DeleteObject(bitmap); }
};
using GdiBitmap = UniqueResource<GdiBitmapTraits>;

// Selects an object into a context for the lifetime of this owner; Restore() (or the
// destructor) selects the previous object back, so the object can then be deleted.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() { Restore(); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

  bool Selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }
  void Restore() {
    if (Selected()) SelectObject(dc_, previous_);
    previous_ = nullptr;
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Sets a stretch mode and puts the previous one back.
class StretchModeScope {
 public:
  StretchModeScope(HDC dc, int mode) : dc_(dc), previous_(SetStretchBltMode(dc, mode)) {}
  ~StretchModeScope() {
    if (previous_) SetStretchBltMode(dc_, previous_);
  }
  StretchModeScope(const StretchModeScope&) = delete;
  StretchModeScope& operator=(const StretchModeScope&) = delete;

 private:
  HDC dc_;
  int previous_;
};

}  // namespace halvik::engine
