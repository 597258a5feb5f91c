/*
 * Turns window messages into size deltas, a minimum size and buffered painting for a dialog.
 * SizeChangeSupport::Handle sees each message before QS_CDialogSP does; WM_INITDIALOG records the
 * start size, and until then no deltas or minimum are given. Deltas and drawing come back through
 * two hooks, which the dialog forwards to its virtual OnSizeDelta and OnDraw.
 */
#include "control/skin/size_change_dlg.h"

namespace halvik::ui {
namespace {

SIZE WindowSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

void QS_CSizeChangeWndCalc::Start(HWND window) {
  start_ = last_ = WindowSize(window);
  started_ = true;
}

bool QS_CSizeChangeWndCalc::TakeDelta(HWND window, int& dx, int& dy) {
  if (!started_) return false;
  const SIZE now = WindowSize(window);
  dx = now.cx - last_.cx;
  dy = now.cy - last_.cy;
  // Moving the reference on makes successive deltas add up to the total change: from 400 × 300 to
  // 420 × 290 gives 20 and -10, and the next call starts from 420 × 290.
  last_ = now;
  return dx != 0 || dy != 0;
}

bool SizeChangeSupport::Handle(HWND window, UINT message, WPARAM, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      calc_.Start(window);
      return false;  // the dialog's own start follows
    case WM_GETMINMAXINFO: {
      const SIZE minimum = minTrack_.cx > 0 ? minTrack_ : calc_.StartSize();
      // Windows can ask for the limits while the window is still being created, before
      // WM_INITDIALOG; the default limits then stand.
      if (!calc_.Started() || minimum.cx <= 0) return false;
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
      result = TRUE;
      return true;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      int dx = 0, dy = 0;
      // A minimised window is skipped without touching the last size, so restoring it to its old
      // size gives no delta.
      if (!(pos->flags & SWP_NOSIZE) && !IsIconic(window) && calc_.TakeDelta(window, dx, dy)) {
        if (onDelta_) onDelta_(dx, dy);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      }
      return false;  // default handling still sends WM_SIZE and WM_MOVE
    }
    case WM_ERASEBKGND:
      result = TRUE;
      return true;
    case WM_PAINT:
      Paint(window);
      result = TRUE;
      return true;
    case WM_EXITSIZEMOVE:
      // WS_CAPTION is made of two style bits, WS_BORDER and WS_DLGFRAME, so a plain non-zero test
      // would take a window with just a border for one with a caption.
      if ((GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) {
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return false;
    default:
      return false;
  }
}

void SizeChangeSupport::Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  // The client rectangle starts at (0, 0), so right and bottom are its width and height.
  GetClientRect(window, &client);
  // The surface is re-made whenever the client size differs from its own.
  if (HDC buffer = surface_.Begin(dc, SIZE{client.right, client.bottom})) {
    if (onDraw_) onDraw_(buffer, client);
    surface_.Present(dc, client);
  }
  // Runs even when no surface could be made: BeginPaint must be paired with EndPaint.
  EndPaint(window, &paint);
}

QS_CSizeChangeDlg::QS_CSizeChangeDlg(UINT templateId)
    : QS_CDialogSP(templateId),
      support_([this](int dx, int dy) { OnSizeDelta(dx, dy); }, [this](HDC dc, const RECT& client) { OnDraw(dc, client); }) {}

void QS_CSizeChangeDlg::OnDraw(HDC dc, const RECT& client) { FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE)); }

bool QS_CSizeChangeDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (support_.Handle(Hwnd(), message, wParam, lParam, result)) return true;
  return QS_CDialogSP::OnMessage(message, wParam, lParam, result);
}

void QS_CSizeChangeDlgFrame::OnKickIdle() {
  QS_CSizeChangeDlg::OnKickIdle();
  for (HWND child = GetWindow(Hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // Only direct children that are toolkit dialogs get the call; hidden pages are passed over.
    if (IsWindowVisible(child) && Dialog::FromHandle(child)) SendMessageA(child, kWmKickIdle, MSGF_DIALOGBOX, 0);
  }
}

}  // namespace halvik::ui
