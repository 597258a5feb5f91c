// The window picker's highlight frame: a top-most layered popup whose cyan fill is made
// fully transparent by colour key, so only its 5-pixel red border shows around the
// window under the cursor. It is kept disabled while the picker looks for windows, so
// the search from the desktop never finds the frame itself.
#pragma once

#include "control/skin/dialog_sp.h"

namespace halvik::ui {

class CSelectTransFrameDlg : public QS_CDialogSP {
 public:
  static constexpr UINT kTemplateId = 2020;
  static constexpr COLORREF kColourKey = RGB(0, 255, 255);

  CSelectTransFrameDlg() : QS_CDialogSP(kTemplateId) {}

  // Creates the hidden frame owned by `owner`; false when it cannot be made see-through.
  bool Start(HWND owner);
  // Moves the frame onto a screen rectangle, repaints it and shows it without activating.
  void Highlight(const RECT& screen);
  void Hide();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  bool ready_ = false;
};

}  // namespace halvik::ui
