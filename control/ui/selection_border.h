// The look both capture-target tools share: a filled client area with a 5-pixel red
// border that starts one pixel inside the edge.
#pragma once

#include <windows.h>

namespace halvik::ui {

inline constexpr COLORREF kSelectionRed = RGB(255, 0, 0);
inline constexpr int kSelectionBorder = 5;

// Fills `client` with `fill`, then draws five nested one-pixel red rectangles, the first
// one pixel inside the edge.
void PaintSelectionBorder(HDC dc, const RECT& client, COLORREF fill);

}  // namespace halvik::ui
