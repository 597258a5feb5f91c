// A nested message loop that holds the mouse capture: it takes the capture on a window,
// runs a timer there, and hands each message for that window (and every key press of the
// thread) to the derived class, which decides whether the loop goes on. Messages for
// other windows are dispatched as usual, so the rest of the user interface keeps working.
// The loop ends when the handler says so, when the window loses the capture, or on
// WM_QUIT (which is put back for the outer loop).
#pragma once

#include <windows.h>

namespace halvik::ui {

class QS_MesageCapture {
 public:
  QS_MesageCapture(UINT_PTR timerId, UINT timerIntervalMs) : timerId_(timerId), timerInterval_(timerIntervalMs) {}
  virtual ~QS_MesageCapture() = default;
  QS_MesageCapture(const QS_MesageCapture&) = delete;
  QS_MesageCapture& operator=(const QS_MesageCapture&) = delete;

  void SetCaptureWindow(HWND window) { captureWindow_ = window; }
  HWND CaptureWindow() const { return captureWindow_; }
  UINT_PTR TimerId() const { return timerId_; }

  // Runs the loop from the cursor point (x, y); false when it could not start (no capture
  // window). The timer is killed, the capture released and the cursor that was current at
  // the start put back before it returns.
  bool RunLoop(int x, int y);

 protected:
  enum class Next { kContinue, kStop };
  // Before the loop starts, with the start point.
  virtual void OnLoopStart(POINT start) { (void)start; }
  // A message of the capture window or a key press; `cursor` is the cursor's screen point.
  virtual Next OnCaptureMessage(MSG& message, POINT cursor) = 0;

 private:
  UINT_PTR timerId_;
  UINT timerInterval_;
  HWND captureWindow_ = nullptr;
};

}  // namespace halvik::ui
