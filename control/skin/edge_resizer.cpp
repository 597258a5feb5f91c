/*
 * Lets a window be resized or moved by dragging inside its client area. OnMessage is the entry
 * point and consumes nothing until Init has supplied a window. A press records the cursor and the
 * window rectangle in screen coordinates, and each move is computed from that start, not from the
 * previous step. While sizing, pending_ holds the rectangle asked for and applied_ the last one
 * given to SetWindowPos; mode_ decides which messages belong to a drag.
 */
#include "control/skin/edge_resizer.h"

#include <windowsx.h>

#include <algorithm>

namespace halvik::ui {
namespace {

bool HasLeft(int zone) { return zone == HTLEFT || zone == HTTOPLEFT || zone == HTBOTTOMLEFT; }
bool HasRight(int zone) { return zone == HTRIGHT || zone == HTTOPRIGHT || zone == HTBOTTOMRIGHT; }
bool HasTop(int zone) { return zone == HTTOP || zone == HTTOPLEFT || zone == HTTOPRIGHT; }
bool HasBottom(int zone) { return zone == HTBOTTOM || zone == HTBOTTOMLEFT || zone == HTBOTTOMRIGHT; }

// The minimum is applied last, so it wins a conflict: length 500 with minimum 300 and maximum 250
// becomes 250, then 300.
int Limit(int length, LONG minimum, LONG maximum) {
  if (maximum > 0) length = std::min<int>(length, maximum);
  return std::max<int>(length, minimum);
}

}  // namespace

void QS_CSizeChangeWndProc::Init(HWND window, const Params& params) {
  window_ = window;
  params_ = params;
  mode_ = Mode::kNone;
}

// Corners are tested before edges, so their larger squares win where they overlap the strips. In a
// 200 × 100 client area (7, 3) is HTTOPLEFT, (197, 50) is HTRIGHT, and (7, 50) is HTNOWHERE
// because 7 is past the 5-pixel strip.
int QS_CSizeChangeWndProc::ZoneAt(POINT client) const {
  RECT area{};
  GetClientRect(window_, &area);
  if (!PtInRect(&area, client)) return HTNOWHERE;
  const bool left = client.x < area.left + kCorner, right = client.x >= area.right - kCorner;
  const bool top = client.y < area.top + kCorner, bottom = client.y >= area.bottom - kCorner;
  if (top && left) return HTTOPLEFT;
  if (top && right) return HTTOPRIGHT;
  if (bottom && left) return HTBOTTOMLEFT;
  if (bottom && right) return HTBOTTOMRIGHT;
  if (client.x < area.left + kEdge) return HTLEFT;
  if (client.x >= area.right - kEdge) return HTRIGHT;
  if (client.y < area.top + kEdge) return HTTOP;
  if (client.y >= area.bottom - kEdge) return HTBOTTOM;
  return HTNOWHERE;
}

bool QS_CSizeChangeWndProc::SetSizingCursor(POINT client) const {
  if (!params_.enabled || IsZoomed(window_)) return false;
  LPCSTR shape = nullptr;
  switch (ZoneAt(client)) {
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      shape = IDC_SIZENWSE;
      break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      shape = IDC_SIZENESW;
      break;
    case HTLEFT:
    case HTRIGHT:
      shape = IDC_SIZEWE;
      break;
    case HTTOP:
    case HTBOTTOM:
      shape = IDC_SIZENS;
      break;
    default:
      return false;
  }
  SetCursor(LoadCursorA(nullptr, shape));
  return true;
}

void QS_CSizeChangeWndProc::Press(POINT client) {
  // Disabled sizing or a maximized window yields HTNOWHERE here, so the press starts a move.
  const int zone = params_.enabled && !IsZoomed(window_) ? ZoneAt(client) : HTNOWHERE;
  GetCursorPos(&startCursor_);
  GetWindowRect(window_, &startRect_);
  // Both start equal, so a tick before the first mouse move changes nothing.
  pending_ = applied_ = startRect_;
  zone_ = zone;
  SetCapture(window_);
  if (zone == HTNOWHERE) {
    mode_ = Mode::kMove;
    return;
  }
  mode_ = Mode::kSize;
  SetTimer(window_, params_.timerId, kApplyIntervalMs, nullptr);
}

void QS_CSizeChangeWndProc::Track(POINT screen) {
  const int dx = screen.x - startCursor_.x;
  const int dy = screen.y - startCursor_.y;
  if (mode_ == Mode::kMove) {
    SetWindowPos(window_, nullptr, startRect_.left + dx, startRect_.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT next = startRect_;
  if (HasLeft(zone_)) {
    // The limit works on the width while the right edge stays put, so the window stops instead of
    // sliding. From left 100, right 500 and dx 150 with a minimum of 300, 400 - 150 = 250 is
    // raised to 300 and left becomes 200.
    next.left = next.right - Limit(startRect_.right - startRect_.left - dx, params_.minSize.cx, params_.maxSize.cx);
  }
  if (HasRight(zone_)) {
    next.right = next.left + Limit(startRect_.right - startRect_.left + dx, params_.minSize.cx, params_.maxSize.cx);
  }
  if (HasTop(zone_)) {
    next.top = next.bottom - Limit(startRect_.bottom - startRect_.top - dy, params_.minSize.cy, params_.maxSize.cy);
  }
  if (HasBottom(zone_)) {
    next.bottom = next.top + Limit(startRect_.bottom - startRect_.top + dy, params_.minSize.cy, params_.maxSize.cy);
  }
  pending_ = next;  // the timer applies it
}

void QS_CSizeChangeWndProc::Apply() {
  if (EqualRect(&pending_, &applied_)) return;
  applied_ = pending_;
  SetWindowPos(window_, nullptr, pending_.left, pending_.top, pending_.right - pending_.left,
               pending_.bottom - pending_.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void QS_CSizeChangeWndProc::Finish() {
  const Mode was = mode_;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to the window at once; with the
  // mode still set, that message would run Finish again.
  mode_ = Mode::kNone;
  KillTimer(window_, params_.timerId);
  if (GetCapture() == window_) ReleaseCapture();
  // A release between two ticks still leaves the window at the last size asked for.
  if (was == Mode::kSize) Apply();
}

bool QS_CSizeChangeWndProc::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window_) return false;
  // A real point only for the mouse messages; the other cases read lParam their own way or not at
  // all.
  const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
      Press(client);
      return true;
    case WM_MOUSEMOVE: {
      if (mode_ == Mode::kNone) return SetSizingCursor(client);
      POINT screen = client;
      ClientToScreen(window_, &screen);
      Track(screen);
      return true;
    }
    case WM_LBUTTONUP: {
      if (mode_ == Mode::kNone) return false;
      POINT screen = client;
      ClientToScreen(window_, &screen);
      Track(screen);
      Finish();
      return true;
    }
    case WM_CAPTURECHANGED:
      // lParam names the window gaining the capture. Losing it to another ends the drag, and a
      // resize still gets its pending rectangle.
      if (mode_ != Mode::kNone && reinterpret_cast<HWND>(lParam) != window_) Finish();
      return false;
    case WM_TIMER:
      if (wParam != params_.timerId || mode_ != Mode::kSize) return false;
      Apply();
      return true;
    case WM_SETCURSOR: {
      if (LOWORD(lParam) != HTCLIENT) return false;
      POINT cursor{};
      GetCursorPos(&cursor);
      ScreenToClient(window_, &cursor);
      return SetSizingCursor(cursor);
    }
    default:
      return false;
  }
}

}  // namespace halvik::ui
