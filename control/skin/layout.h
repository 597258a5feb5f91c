// Two layout tools. Lining up places windows one after another from a start point with
// fixed gaps. The position adjuster records where each child sits in its parent and how
// it is anchored, and re-applies the anchors after the parent changed size.
#pragma once

#include <windows.h>

#include <vector>

namespace halvik::ui {

// Places each window at the current point (its size unchanged) and advances by its width
// plus gapX and by its height plus gapY; a negative gap means no advance that way.
// Points are in the parent's client coordinates for child windows.
class QS_WindowLiningUp {
 public:
  static void LineUp(const std::vector<HWND>& windows, POINT start, int gapX, int gapY);
};

class QS_CTuvoWndPosAdjuster {
 public:
  // Anchor kinds: which distances to the parent's edges a child keeps.
  enum Kind {
    kStretch = 1,             // all four
    kLeftTop = 2,             // left and top (fixed)
    kLeftBottom = 3,          // left and bottom
    kLeftTopBottom = 4,       // left, top and bottom (stretch vertically)
    kLeft = 5,                // left only
    kRightTop = 6,            // right and top
    kRightBottom = 7,         // right and bottom
    kRightTopBottom = 8,      // right, top and bottom (stretch vertically)
    kRight = 9,               // right only
  };

  void SetParent(HWND parent) { parent_ = parent; }
  // Records `child`'s rectangle and kind with the parent's current client size.
  bool Add(HWND child, int kind);
  // Records every child again at its current place (after the layout changed).
  void Record();
  // Moves and sizes every child for the parent's current client size.
  void Apply() const;

  // Offsets subtracted, while enabled, from the recorded left and top and from the right
  // and bottom margins.
  void SetOffsets(int left, int top, int right, int bottom) { offset_ = RECT{left, top, right, bottom}; }
  void EnableOffsets(bool enabled) { offsetsOn_ = enabled; }

  // The rectangle a child with `recorded` (margins measured in a parent of `recordedSize`)
  // gets in a parent of `size`.
  static RECT Place(int kind, const RECT& recorded, SIZE recordedSize, SIZE size, const RECT& offset);

 private:
  struct Entry {
    HWND window;
    int kind;
    RECT rect;
    SIZE parentSize;
  };
  bool Measure(HWND child, RECT& rect, SIZE& parentSize) const;

  HWND parent_ = nullptr;
  std::vector<Entry> entries_;
  RECT offset_{};
  bool offsetsOn_ = false;
};

}  // namespace halvik::ui
