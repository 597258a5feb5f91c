// The region overlay of the capture-method page: a half-translucent, always-on-top
// rectangle with a red border that the user drags over the desktop and resizes by its
// edges. Its window rectangle (screen coordinates, border included) is the capture
// region. While it is shown, every move and size change is reported to the page with
// SendMessage(notifyWindow, notifyMessage, kMoved or kSized, 0). The keyboard never
// closes it: Enter and Escape do nothing.
//
// Use: Start(page) once (hidden), SetNotify(page, 1045), MoveTo(rect), Show(true/false),
// Region() to read the rectangle; the overlay goes with this object.
#pragma once

#include "control/skin/dialog_sp.h"
#include "control/skin/size_change_wnd.h"

namespace halvik::ui {

class CSelectTransparentDlg : public QS_CDialogSP {
 public:
  static constexpr UINT kTemplateId = 2011;
  static constexpr WPARAM kMoved = 3;
  static constexpr WPARAM kSized = 5;
  static constexpr BYTE kAlpha = 128;
  static constexpr SIZE kMinSize{20, 20};
  static constexpr UINT_PTR kResizeTimer = 1000;

  CSelectTransparentDlg() : QS_CDialogSP(kTemplateId) {}

  // Creates the hidden overlay owned by `owner`. On failure shows the error box
  // 1009 "初期化に失敗しました。" with code 140000 and returns false.
  bool Start(HWND owner);
  // Where the change messages go; a window of 0 stops them.
  void SetNotify(HWND window, UINT message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
  }
  // Places the overlay on a screen rectangle (reported like any move while shown).
  void MoveTo(const RECT& screen);
  void Show(bool show);
  bool Shown() const { return Hwnd() && IsWindowVisible(Hwnd()); }
  // The capture region: the overlay's window rectangle in screen coordinates.
  RECT Region() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  LRESULT HitTest(LPARAM screenPoint) const;
  void Notify(WPARAM change) const;

  QS_CSizeChangeWndProc resizer_;
  HWND notifyWindow_ = nullptr;
  UINT notifyMessage_ = 0;
  bool ready_ = false;
};

}  // namespace halvik::ui
