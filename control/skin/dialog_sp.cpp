#include "control/skin/dialog_sp.h"

#include "control/skin/list_ctrl.h"
#include "control/skin/reflected_control.h"

namespace halvik::ui {

bool QS_CDialogSP::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  LRESULT reflected = 0;
  if (!ReflectedControl::Reflect(message, wParam, lParam, reflected)) return false;
  if (message == WM_NOTIFY) {
    // A dialog procedure returns notification answers through DWLP_MSGRESULT.
    SetMessageResult(reflected);
    result = TRUE;
  } else {
    result = static_cast<INT_PTR>(reflected);  // brushes and WM_DRAWITEM go back directly
  }
  return true;
}

bool QS_CDialogSP::PreTranslate(MSG& message) {
  if (QS_CListCtrlSP::PreTranslateLabelEdit(message)) return true;
  return Dialog::PreTranslate(message);
}

}  // namespace halvik::ui
