/*
 * Colours a static control by answering the WM_CTLCOLORSTATIC that is reflected to it. The setters
 * store state and invalidate the window; the repaint brings the colour message to OnReflected, and
 * OnCtlColor prepares the device context and picks the brush. Blinking uses the same path: each
 * timer tick flips blinkOff_ and repaints. WindowProc deals with mouse, cursor and timer messages
 * and passes on what it does not answer itself.
 */
#include "control/skin/var_label.h"

#include <shellapi.h>

#include <string>

#include "control/skin/skin_text.h"

namespace halvik::ui {

QS_CVarLabel::~QS_CVarLabel() {
  if (brush_) DeleteObject(brush_);
}

void QS_CVarLabel::SetTextColor(COLORREF color) {
  text_ = color;
  Repaint();
}

void QS_CVarLabel::SetBackColor(COLORREF color) {
  back_ = color;
  HBRUSH old = brush_;
  // The new brush takes its place before the old one is deleted, so OnCtlColor cannot hand out a
  // deleted handle.
  brush_ = CreateSolidBrush(color);
  Repaint();
  if (old) DeleteObject(old);
}

void QS_CVarLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Repaint();
}

void QS_CVarLabel::SetBlink(Blink blink) {
  blink_ = blink;
  // Without this, ending a blink during its off phase would leave the text hidden or the
  // background swapped.
  blinkOff_ = false;
  if (Hwnd()) {
    if (blink == Blink::kNone) {
      KillTimer(Hwnd(), kBlinkTimer);
    } else {
      SetTimer(Hwnd(), kBlinkTimer, kBlinkIntervalMs, nullptr);
    }
  }
  Repaint();
}

void QS_CVarLabel::Repaint() const {
  if (Hwnd()) InvalidateRect(Hwnd(), nullptr, TRUE);
}

HBRUSH QS_CVarLabel::OnCtlColor(HDC dc) {
  // Blinking hides the text in the background colour, or the background in the text's.
  const bool hideText = blinkOff_ && blink_ == Blink::kText;
  const bool swapBack = blinkOff_ && blink_ == Blink::kBackground;
  ::SetTextColor(dc, hideText ? back_ : text_);
  SetBkColor(dc, swapBack ? text_ : back_);
  if (transparent_) {
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  SetBkMode(dc, OPAQUE);
  if (swapBack) {
    // The stock DC brush takes its colour from the device context, so this phase needs no second
    // brush to own and delete.
    SetDCBrushColor(dc, text_);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
  }
  if (!brush_) brush_ = CreateSolidBrush(back_);
  return brush_;
}

bool QS_CVarLabel::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_CTLCOLORSTATIC) return false;
  result = reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam)));
  return true;
}

void QS_CVarLabel::OpenLink() {
  const std::wstring text = WideText(Hwnd());
  if (text.empty()) return;
  ShellExecuteW(Hwnd(), L"open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT QS_CVarLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // Click-through is tested first and so wins over a link or a cursor.
      if (clickThrough_) return HTTRANSPARENT;
      if (link_ || cursor_) return HTCLIENT;  // a static is otherwise transparent to the mouse
      break;
    case WM_SETCURSOR:
      if (!cursor_) break;
      ::SetCursor(cursor_);
      return TRUE;
    case WM_LBUTTONUP:
      if (link_) OpenLink();
      break;
    case WM_TIMER:
      if (wParam != kBlinkTimer) break;
      blinkOff_ = !blinkOff_;
      Repaint();
      return 0;
    default:
      break;
  }
  return CallOriginal(message, wParam, lParam);
}

}  // namespace halvik::ui
