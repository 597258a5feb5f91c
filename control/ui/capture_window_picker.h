// The window picker of the capture-method page: while the user moves the mouse, the
// window under the cursor (top-level or child, the deepest visible, enabled and
// non-transparent one) is outlined by the highlight frame and reported at once with
// SendMessage(notifyWindow, notifyMessage, window, 0); a left-button press picks it.
// Escape, a left-button release or a right-button release cancel. Windows of this
// process are never highlighted, reported or picked: a press over one of them picks the
// last reported window instead. A window whose rectangle equals the one already
// highlighted (a frame and its only child) is not reported again.
//
// Use: CGetCaptureWindowHandle picker(page); picker.SetNotify(page, 1046);
// if (picker.Run(x, y) && picker.Picked()) use picker.LastWindow() and picker.Title().
#pragma once

#include <string>

#include "control/ui/message_capture.h"
#include "control/ui/select_trans_frame_dlg.h"

namespace halvik::ui {

class CGetCaptureWindowHandle : public QS_MesageCapture {
 public:
  static constexpr UINT_PTR kTimerId = 2221;
  static constexpr UINT kTimerIntervalMs = 100;
  static constexpr int kMaxDepth = 50;
  static constexpr int kMaxTitle = 259;

  // `captureWindow` holds the mouse capture during the loop and owns the highlight frame.
  explicit CGetCaptureWindowHandle(HWND captureWindow);

  void SetNotify(HWND window, UINT message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
  }
  // Windows of this process are skipped unless this is turned off (tests only).
  void SetExcludeOwnProcess(bool exclude) { excludeOwnProcess_ = exclude; }

  // Creates the highlight frame and runs the loop from the cursor point (x, y) until it
  // ends. False (and not picked) when the frame or the loop could not start.
  bool Run(int x, int y);

  bool Picked() const { return picked_; }
  // The picked window after a pick; otherwise the last window found under the cursor.
  HWND LastWindow() const { return lastWindow_; }
  // Text of the last highlighted window.
  const std::wstring& Title() const { return title_; }
  RECT LastRect() const { return lastRect_; }

 protected:
  void OnLoopStart(POINT start) override;
  Next OnCaptureMessage(MSG& message, POINT cursor) override;

 private:
  void Track(POINT cursor);
  void Pick();
  bool OwnProcess(HWND window) const;

  HWND notifyWindow_ = nullptr;
  UINT notifyMessage_ = 0;
  bool excludeOwnProcess_ = true;
  CSelectTransFrameDlg frame_;
  HWND lastWindow_ = nullptr;
  HWND lastReported_ = nullptr;
  RECT lastRect_{};
  std::wstring title_;  // UTF-16, whole whatever the code page
  bool picked_ = false;
};

// The deepest visible, enabled, non-transparent window at a screen point, found by
// descending from the desktop window at most `maxDepth` levels; null for none.
HWND DeepestWindowAt(POINT screen, int maxDepth);

}  // namespace halvik::ui
