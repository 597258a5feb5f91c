#include "control/ui/capture_window_picker.h"

namespace halvik::ui {

HWND DeepestWindowAt(POINT screen, int maxDepth) {
  const HWND desktop = GetDesktopWindow();
  HWND found = desktop;
  for (int depth = 0; depth < maxDepth; ++depth) {
    POINT local = screen;
    ScreenToClient(found, &local);
    const HWND child =
        ChildWindowFromPointEx(found, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
    if (!child || child == found) break;
    found = child;
  }
  return found == desktop ? nullptr : found;
}

CGetCaptureWindowHandle::CGetCaptureWindowHandle(HWND captureWindow)
    : QS_MesageCapture(kTimerId, kTimerIntervalMs) {
  SetCaptureWindow(captureWindow);
}

bool CGetCaptureWindowHandle::Run(int x, int y) {
  picked_ = false;
  if (!IsWindow(CaptureWindow()) || !frame_.Start(CaptureWindow())) return false;
  const bool ran = RunLoop(x, y);
  frame_.Hide();
  DestroyWindow(frame_.Hwnd());
  if (!ran) picked_ = false;
  return ran;
}

void CGetCaptureWindowHandle::OnLoopStart(POINT /*start*/) {
  picked_ = false;
  lastWindow_ = lastReported_ = nullptr;
  lastRect_ = {};
  title_.clear();
}

bool CGetCaptureWindowHandle::OwnProcess(HWND window) const {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

void CGetCaptureWindowHandle::Track(POINT cursor) {
  // A disabled frame is skipped by the search, so it never finds itself.
  if (frame_.Hwnd()) EnableWindow(frame_.Hwnd(), FALSE);
  const HWND window = DeepestWindowAt(cursor, kMaxDepth);
  if (!window || window == lastWindow_) return;
  lastWindow_ = window;
  if (excludeOwnProcess_ && OwnProcess(window)) return;
  RECT rect{};
  if (!GetWindowRect(window, &rect) || EqualRect(&rect, &lastRect_)) return;
  frame_.Highlight(rect);
  lastRect_ = rect;
  wchar_t text[kMaxTitle + 1] = {};
  GetWindowTextW(window, text, kMaxTitle + 1);
  title_ = text;
  lastReported_ = window;
  if (IsWindow(notifyWindow_)) SendMessageA(notifyWindow_, notifyMessage_, reinterpret_cast<WPARAM>(window), 0);
}

// A press over a window of this process would hand the page one of our own windows
// (the frame, a tooltip) that the preview never showed: take the last reported window.
void CGetCaptureWindowHandle::Pick() {
  frame_.Hide();
  if (lastWindow_ && excludeOwnProcess_ && OwnProcess(lastWindow_)) lastWindow_ = lastReported_;
  if (lastWindow_ && !IsWindow(lastWindow_)) lastWindow_ = nullptr;
  picked_ = lastWindow_ != nullptr;
}

QS_MesageCapture::Next CGetCaptureWindowHandle::OnCaptureMessage(MSG& message, POINT cursor) {
  switch (message.message) {
    case WM_MOUSEMOVE:
      Track(cursor);
      return Next::kContinue;
    case WM_TIMER:
      if (message.wParam == kTimerId) Track(cursor);
      return Next::kContinue;
    case WM_PAINT:
      // Painting must still validate the window, or the loop would see WM_PAINT forever.
      DispatchMessageA(&message);
      return Next::kContinue;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return message.wParam == VK_ESCAPE ? Next::kStop : Next::kContinue;
    case WM_LBUTTONDOWN:
      Pick();
      return Next::kStop;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      return Next::kStop;
    default:
      TranslateMessage(&message);
      DispatchMessageA(&message);
      return Next::kContinue;
  }
}

}  // namespace halvik::ui
