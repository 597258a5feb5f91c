/*
 * Wraps a black static control as the preview area, reports its client size through a hook and
 * passes mouse presses on to the parent as caption drags.
 */
#include "control/ui/video_frame_wnd.h"

#include <windowsx.h>

namespace halvik::control {

bool CVideoFrameWnd::Create(HWND parent, const RECT& rect) {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewWindowId)),
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
  if (!window) return false;
  // The window already exists here, so a failed takeover has to destroy it or it would stay behind
  // in the parent.
  if (!Attach(window)) {
    DestroyWindow(window);
    return false;
  }
  SetBackColor(RGB(0, 0, 0));
  return true;
}

LRESULT CVideoFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // Makes the system offer the mouse to the window underneath in the same thread, here the
      // parent.
      return HTTRANSPARENT;
    case WM_LBUTTONDOWN: {
      const HWND parent = GetParent(Hwnd());
      if (parent && !IsZoomed(parent)) {
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(Hwnd(), &point);
        // Non-client messages carry screen coordinates, hence the conversion above. A maximised
        // parent is not dragged.
        PostMessageA(parent, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
      }
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      // The base class handles the change first; the hook then runs for pure moves as well as size
      // changes.
      const LRESULT result = QS_CVarLabel::WindowProc(message, wParam, lParam);
      RECT client = {};
      GetClientRect(Hwnd(), &client);
      if (resized_) resized_(client);
      return result;
    }
    default:
      break;
  }
  return QS_CVarLabel::WindowProc(message, wParam, lParam);
}

}  // namespace halvik::control
