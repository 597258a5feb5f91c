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
  return TRUE;
}

void CSelectTransFrameDlg::Highlight(const RECT& screen) {
  if (!Hwnd()) return;
  MoveWindow(Hwnd(), screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top, TRUE);
  RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ShowWindow(Hwnd(), SW_SHOWNOACTIVATE);
}

void CSelectTransFrameDlg::Hide() {
  if (Hwnd()) ShowWindow(Hwnd(), SW_HIDE);
}

bool CSelectTransFrameDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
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
