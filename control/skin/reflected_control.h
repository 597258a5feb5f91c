// A toolkit control that wants back the messages its parent receives about it: colours
// (WM_CTLCOLOR*), owner drawing (WM_DRAWITEM) and notifications (WM_NOTIFY, custom draw).
// The toolkit's dialog base hands them to the control before its own handling.
#pragma once

#include <windows.h>

#include "control/framework/subclass.h"

namespace halvik::ui {

class ReflectedControl : public SubclassedWindow {
 public:
  // A message the parent received about this control; true when handled, with the
  // value the parent must return in `result`.
  virtual bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    (void)message, (void)wParam, (void)lParam, (void)result;
    return false;
  }

  // The control a parent message is about, if it is one of ours.
  static ReflectedControl* Target(UINT message, WPARAM wParam, LPARAM lParam);
  // Hands a parent message to its control; true when the control handled it.
  static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 protected:
  HWND Parent() const { return GetParent(Hwnd()); }
  UINT Id() const { return static_cast<UINT>(GetDlgCtrlID(Hwnd())); }
  // Sends WM_NOTIFY with `header` (filled with this control's id and handle) to the parent.
  LRESULT NotifyParent(NMHDR& header, UINT code) const;
};

}  // namespace halvik::ui
