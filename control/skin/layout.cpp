/*
 * Places windows in rows or columns, and keeps children anchored when their parent changes size.
 * For the adjuster, SetParent comes before Add, which measures against the parent; Apply then runs
 * after a resize. Apply reads the recorded rectangles without updating them, so shrinking the
 * parent and growing it back restores the layout.
 */
#include "control/skin/layout.h"

namespace halvik::ui {

void QS_WindowLiningUp::LineUp(const std::vector<HWND>& windows, POINT start, int gapX, int gapY) {
  POINT at = start;
  for (HWND window : windows) {
    if (!window) continue;
    RECT rect{};
    GetWindowRect(window, &rect);
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // From x 10, a width of 80 and gapX 5 put the next window at 95; adding gapY -1 makes a row.
    if (gapX >= 0) at.x += rect.right - rect.left + gapX;
    if (gapY >= 0) at.y += rect.bottom - rect.top + gapY;
  }
}

bool QS_CTuvoWndPosAdjuster::Measure(HWND child, RECT& rect, SIZE& parentSize) const {
  RECT client{};
  if (!parent_ || !child || !GetClientRect(parent_, &client) || !GetWindowRect(child, &rect)) return false;
  // GetWindowRect gives screen coordinates, while SetWindowPos expects a child's position in its
  // parent's client area.
  MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&rect), 2);
  parentSize = SIZE{client.right, client.bottom};
  return true;
}

bool QS_CTuvoWndPosAdjuster::Add(HWND child, int kind) {
  if (kind < kStretch || kind > kRight) return false;
  Entry entry{child, kind, {}, {}};
  if (!Measure(child, entry.rect, entry.parentSize)) return false;
  entries_.push_back(entry);
  return true;
}

void QS_CTuvoWndPosAdjuster::Record() {
  for (Entry& entry : entries_) Measure(entry.window, entry.rect, entry.parentSize);
}

RECT QS_CTuvoWndPosAdjuster::Place(int kind, const RECT& recorded, SIZE recordedSize, SIZE size, const RECT& offset) {
  const int width = recorded.right - recorded.left;
  const int height = recorded.bottom - recorded.top;
  const int left = recorded.left - offset.left;
  const int top = recorded.top - offset.top;
  const int rightMargin = recordedSize.cx - recorded.right - offset.right;
  const int bottomMargin = recordedSize.cy - recorded.bottom - offset.bottom;
  // Relies on the enum order: the kinds from kRightTop up all keep the right margin.
  const bool keepsRight = kind >= kRightTop;
  const bool stretchesX = kind == kStretch;
  const bool keepsBottom = kind == kStretch || kind == kLeftBottom || kind == kLeftTopBottom ||
                           kind == kRightBottom || kind == kRightTopBottom;
  // kLeft and kRight keep the top too, so they place a child as kLeftTop and kRightTop do.
  const bool keepsTop = kind != kLeftBottom && kind != kRightBottom;
  RECT placed{};
  // With kRightTop and no offset, a child at 300 to 380 in a parent 400 wide has a margin of 20;
  // at width 500 it lands at 400 to 480.
  placed.left = keepsRight && !stretchesX ? size.cx - rightMargin - width : left;
  placed.right = stretchesX || keepsRight ? size.cx - rightMargin : left + width;
  if (keepsTop && keepsBottom) {
    placed.top = top;
    placed.bottom = size.cy - bottomMargin;
  } else if (keepsBottom) {
    placed.bottom = size.cy - bottomMargin;
    placed.top = placed.bottom - height;
  } else {
    placed.top = top;
    placed.bottom = top + height;
  }
  return placed;
}

void QS_CTuvoWndPosAdjuster::Apply() const {
  RECT client{};
  if (!parent_ || !GetClientRect(parent_, &client)) return;
  const RECT offset = offsetsOn_ ? offset_ : RECT{};
  for (const Entry& entry : entries_) {
    const RECT placed = Place(entry.kind, entry.rect, entry.parentSize, SIZE{client.right, client.bottom}, offset);
    SetWindowPos(entry.window, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace halvik::ui
