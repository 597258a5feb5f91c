#include "control/ui/select_trans_frame_dlg.h"

#include "control/ui/selection_border.h"

namespace halvik::ui {

bool CSelectTransFrameDlg::Start(HWND owner) {
  if (Create(owner) && ready_) return true;
  if (Hwnd()) DestroyWindow(Hwnd());
  return false;
}

BOOL CSelectTransFrameDlg::OnInitDialog() {
  QS_CDialogSP::OnInitDialog();
  ready_ = SetLayeredWindowAttributes(Hwnd(), kColourKey, 0, LWA_COLORKEY) != FALSE;
  return FALSE;  // no focus: taking it would activate the hidden frame and rob the page of Escape
}

void CSelectTransFrameDlg::Highlight(const RECT& screen) {
  if (!Hwnd()) return;
  // Never activated: the keyboard must stay with the page, where Escape ends the pick.
  SetWindowPos(Hwnd(), HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSelectTransFrameDlg::Hide() {
  if (Hwnd()) SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

bool CSelectTransFrameDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (message == WM_MOUSEACTIVATE) {
    SetMessageResult(MA_NOACTIVATE);
    result = TRUE;
    return true;
  }
  if (message == WM_ERASEBKGND) {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    PaintSelectionBorder(reinterpret_cast<HDC>(wParam), client, kColourKey);
    SetMessageResult(TRUE);
    result = TRUE;
    return true;
  }
  return QS_CDialogSP::OnMessage(message, wParam, lParam, result);
}

}  // namespace halvik::ui
