/*
 * Runs the translucent region overlay, whose own window rectangle is the only record of the
 * selected region. Hit testing splits the window in two: the body poses as a caption, so Windows
 * itself does the dragging, while the edge strips remain client area and their mouse messages go
 * to the resizer. Both routes end in WM_MOVE or WM_SIZE, from which the notify window is told.
 */
#include "control/ui/select_transparent_dlg.h"

#include <windowsx.h>

#include "control/core/error_codes.h"
#include "control/core/messages.h"
#include "control/ui/selection_border.h"

namespace halvik::ui {
namespace {


}  // namespace

bool CSelectTransparentDlg::Start(HWND owner) {
  if (!Create(owner) || !ready_) {
    // The window may exist although its transparency failed, so it is destroyed rather than left
    // behind opaque.
    if (Hwnd()) DestroyWindow(Hwnd());
    control::ShowErrorBox(control::kMsgInitFailed, nullptr, control::kErrOverlayStart);
    return false;
  }
  return true;
}

BOOL CSelectTransparentDlg::OnInitDialog() {
  QS_CDialogSP::OnInitDialog();
  resizer_.Setup(Hwnd(), kMinSize, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, kResizeTimer);
  // An alpha of 128 out of 255 shows the overlay at about half strength; Start reads the outcome
  // once creation returns.
  ready_ = SetLayeredWindowAttributes(Hwnd(), 0, kAlpha, LWA_ALPHA) != FALSE;
  return FALSE;  // no focus: taking it would activate the hidden overlay instead of the page
}

void CSelectTransparentDlg::MoveTo(const RECT& screen) {
  if (!Hwnd()) return;
  MoveWindow(Hwnd(), screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top, TRUE);
}

void CSelectTransparentDlg::Show(bool show) {
  if (!Hwnd()) return;
  ShowWindow(Hwnd(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

RECT CSelectTransparentDlg::Region() const {
  RECT region{};
  if (Hwnd()) GetWindowRect(Hwnd(), &region);
  return region;
}

void CSelectTransparentDlg::Notify(WPARAM change) const {
  // The window check covers both an unset and an already destroyed target. SendMessageA returns
  // only after the target has handled the change, so a handler that moves the overlay again is
  // re-entered.
  if (!Shown() || !IsWindow(notifyWindow_)) return;
  SendMessageA(notifyWindow_, notifyMessage_, change, 0);
}

// The resize zones (5-pixel strips along every edge, 5 × 5 corners) stay client area so
// the resizer gets their presses; the body is caption, so dragging it moves the overlay.
LRESULT CSelectTransparentDlg::HitTest(LPARAM screenPoint) const {
  const LRESULT standard = DefWindowProcA(Hwnd(), WM_NCHITTEST, 0, screenPoint);
  if (standard != HTCLIENT) return standard;
  if (IsZoomed(Hwnd())) return HTCAPTION;
  // The signed macros matter on monitors left of or above the primary one, where screen
  // coordinates are negative.
  POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  ScreenToClient(Hwnd(), &point);
  RECT client{};
  GetClientRect(Hwnd(), &client);
  RECT body = client;
  InflateRect(&body, -QS_CSizeChangeWndProc::kEdge, -QS_CSizeChangeWndProc::kEdge);
  // PtInRect leaves out the right and bottom edges: with 5-pixel strips and a client width of 100,
  // x from 5 to 94 is body and 95 already resizes.
  return PtInRect(&body, point) ? HTCAPTION : HTCLIENT;
}

bool CSelectTransparentDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(Hwnd(), &client);
      PaintSelectionBorder(reinterpret_cast<HDC>(wParam), client, RGB(255, 255, 255));
      SetMessageResult(TRUE);
      result = TRUE;
      return true;
    }
    case WM_NCHITTEST:
      SetMessageResult(HitTest(lParam));
      result = TRUE;
      return true;
    case WM_SETCURSOR:
      // The low word of lParam carries the hit-test result, so the move cursor appears exactly
      // where a drag would move the overlay.
      if (LOWORD(lParam) == HTCAPTION) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
        SetMessageResult(TRUE);
        result = TRUE;
        return true;
      }
      if (resizer_.Handle(message, wParam, lParam)) {
        SetMessageResult(TRUE);
        result = TRUE;
        return true;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_CAPTURECHANGED:
    case WM_TIMER:
      if (resizer_.Handle(message, wParam, lParam)) {
        result = TRUE;
        return true;
      }
      break;
    case WM_MOVE:
      Notify(kMoved);
      break;
    case WM_SIZE:
      // The border follows the client size, so the whole area is repainted; otherwise parts of the
      // old ring could remain inside a grown overlay.
      InvalidateRect(Hwnd(), nullptr, TRUE);
      Notify(kSized);
      break;
    default:
      break;
  }
  return QS_CDialogSP::OnMessage(message, wParam, lParam, result);
}

}  // namespace halvik::ui
