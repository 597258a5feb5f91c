#include "control/ui/message_capture.h"

namespace halvik::ui {

bool QS_MesageCapture::RunLoop(int x, int y) {
  if (!IsWindow(captureWindow_)) return false;
  OnLoopStart({x, y});
  SetTimer(captureWindow_, timerId_, timerInterval_, nullptr);
  SetCapture(captureWindow_);
  // Escape must reach this loop: when the thread has no keyboard focus (its window was
  // hidden for the pick), give it to the capture window.
  if (!GetFocus()) SetFocus(captureWindow_);
  const HCURSOR startCursor = GetCursor();

  MSG message{};
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop must see it too
      break;
    }
    if (GetCapture() != captureWindow_) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
      break;
    }
    // Key presses go to whichever window has the focus (as system keys to the active
    // window when none has it); Escape must end the loop wherever it lands.
    const bool key = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool ours = message.hwnd == captureWindow_ || key;
    if (!ours) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    if (OnCaptureMessage(message, cursor) == Next::kStop) break;
  }

  KillTimer(captureWindow_, timerId_);
  if (GetCapture() == captureWindow_) ReleaseCapture();
  SetCursor(startCursor);
  return true;
}

}  // namespace halvik::ui
