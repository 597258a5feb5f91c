// The toolkit's dialog base: a framework dialog that hands the messages about its
// toolkit controls back to them (colours, owner drawing, notifications) and lets a list
// view's label editor keep Enter and Escape.
#pragma once

#include "control/framework/dialog.h"

namespace halvik::ui {

class QS_CDialogSP : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  bool PreTranslate(MSG& message) override;
};

}  // namespace halvik::ui
