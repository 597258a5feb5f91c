/*
 * Finds the control a parent message is about, from the handle that message carries, and lets it
 * answer through OnReflected; NotifyParent goes the other way, from control to parent.
 */
#include "control/skin/reflected_control.h"

namespace halvik::ui {

ReflectedControl* ReflectedControl::Target(UINT message, WPARAM, LPARAM lParam) {
  HWND control = nullptr;
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      control = reinterpret_cast<HWND>(lParam);
      break;
    case WM_DRAWITEM:
      control = lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
      break;
    case WM_NOTIFY:
      control = lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
      break;
    default:
      return nullptr;
  }
  // A handle that belongs to no ReflectedControl gives null, so Reflect returns false and the
  // parent carries on itself.
  return control ? dynamic_cast<ReflectedControl*>(FromHandle(control)) : nullptr;
}

bool ReflectedControl::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  ReflectedControl* control = Target(message, wParam, lParam);
  return control && control->OnReflected(message, wParam, lParam, result);
}

LRESULT ReflectedControl::NotifyParent(NMHDR& header, UINT code) const {
  header.hwndFrom = Hwnd();
  header.idFrom = Id();
  header.code = code;
  // Sent, not posted: the header usually lives on the caller's stack and must outlast the parent's
  // handling.
  return SendMessageA(Parent(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

}  // namespace halvik::ui
