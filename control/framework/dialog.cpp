#include "control/framework/dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "common/win/ui_language.h"
#include "control/core/library_module.h"

namespace halvik::ui {
namespace {

// Live dialogs of this thread in creation order; pre-translation asks the newest first.
thread_local std::vector<Dialog*> t_dialogs;

bool IsPushButton(HWND control) {
  char cls[16] = {};
  GetClassNameA(control, cls, sizeof cls);
  if (_stricmp(cls, "Button") != 0) return false;
  const LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// Messages after which the loop counts as busy again: everything but paint and the
// caret's own timer, which would otherwise refresh the controls without end.
bool EndsIdle(const MSG& message) { return message.message != WM_PAINT && message.message != 0x0118; }

}  // namespace

Dialog::~Dialog() {
  if (hwnd_) DestroyWindow(hwnd_);
  Unregister();
}

Dialog* Dialog::FromHandle(HWND window) {
  if (!window) return nullptr;
  const auto found = std::find_if(t_dialogs.begin(), t_dialogs.end(), [window](Dialog* d) { return d->hwnd_ == window; });
  return found == t_dialogs.end() ? nullptr : *found;
}

bool Dialog::Create(HWND parent) {
  if (hwnd_) return false;
  // A Unicode dialog in the user interface's language: its controls are made from the
  // template's UTF-16 texts as they are. Made through the ANSI function, every text would
  // first pass the system code page.
  const HINSTANCE instance = control::LibraryInstance();
  const LPCDLGTEMPLATEW dialog = win::LoadUiDialog(instance, templateId_);
  if (!dialog) return false;
  const HWND window =
      CreateDialogIndirectParamW(instance, dialog, parent, &Dialog::StaticProc, reinterpret_cast<LPARAM>(this));
  return window != nullptr && hwnd_ == window;
}

INT_PTR Dialog::DoModal(HWND owner) {
  const HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  modal_ = true;
  ended_ = false;
  result_ = -1;
  if (!Create(owner)) {
    modal_ = false;
    return -1;
  }
  const bool ownerWasEnabled = top && IsWindowEnabled(top);
  if (ownerWasEnabled) EnableWindow(top, FALSE);
  if (!ended_ && !IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOWNORMAL);
  RunModalLoop();
  // The owner comes back before the dialog goes, so activation returns to it.
  if (ownerWasEnabled) EnableWindow(top, TRUE);
  if (top && GetActiveWindow() == hwnd_) SetActiveWindow(top);
  if (hwnd_) DestroyWindow(hwnd_);
  modal_ = false;
  return result_;
}

void Dialog::EndDialog(INT_PTR code) {
  result_ = code;
  if (modal_) {
    ended_ = true;
    PostMessageA(hwnd_, WM_NULL, 0, 0);  // wakes the loop so it can see the end
    return;
  }
  if (hwnd_) DestroyWindow(hwnd_);
}

void Dialog::RunModalLoop() {
  bool idle = true;
  MSG message;
  while (!ended_ && hwnd_) {
    if (idle && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      SendMessageA(hwnd_, kWmKickIdle, MSGF_DIALOGBOX, 0);
      idle = false;
      continue;
    }
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // A quit request belongs to the outer loop: hand it on and leave.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!PreTranslateMessage(&message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (EndsIdle(message)) idle = true;
  }
}

bool Dialog::HasCommandHandler(UINT id) const {
  return id == IDOK || id == IDCANCEL || commands_.count(id) != 0;
}

void Dialog::UpdateDialogControls(bool disableIfNoHandler) {
  if (!hwnd_) return;
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const UINT id = static_cast<UINT>(GetDlgCtrlID(child));
    if (id == 0 || id == 0xFFFF) continue;
    const auto update = updates_.find(id);
    if (update != updates_.end()) {
      CmdUI ui(id);
      update->second(ui);
      ApplyToControl(ui, child);
    } else if (disableIfNoHandler && IsPushButton(child) && !HasCommandHandler(id) && IsWindowEnabled(child)) {
      EnableWindow(child, FALSE);
    }
  }
}

void Dialog::RefreshMenu(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int index = 0; index < count; ++index) {
    const UINT id = GetMenuItemID(menu, index);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and popups
    const auto update = updates_.find(id);
    if (update == updates_.end()) continue;
    QS_MenuCheckCmdUI ui(menu, static_cast<UINT>(index), id);
    update->second(ui);
    ui.Apply();
  }
}

bool Dialog::OnCommand(UINT, UINT, HWND) { return false; }

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

bool Dialog::PreTranslate(MSG& message) {
  if (!hwnd_ || !(message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd))) return false;
  if (tooltip_ && message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
    SendMessageA(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
  }
  // The messages come from Unicode loops (ours and the host's).
  return IsDialogMessageW(hwnd_, &message) != FALSE;
}

void Dialog::RouteCommand(UINT id, UINT code, HWND control) {
  // Menu items, accelerators and button clicks go through the table; other notifications
  // (edit changes, list selections) to OnCommand.
  const bool isClick = control == nullptr || code == BN_CLICKED || code == BN_DOUBLECLICKED;
  if (isClick) {
    const auto handler = commands_.find(id);
    if (handler != commands_.end()) {
      handler->second();
      return;
    }
  }
  if (OnCommand(id, code, control)) return;
  if (isClick && id == IDOK) OnOK();
  if (isClick && id == IDCANCEL) OnCancel();
}

INT_PTR Dialog::Route(UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  if (OnMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      RouteCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case kWmKickIdle:
      OnKickIdle();
      return TRUE;
    case WM_INITMENUPOPUP:
      if (!HIWORD(lParam)) RefreshMenu(reinterpret_cast<HMENU>(wParam));
      return TRUE;
    case WM_CLOSE:
      OnCancel();
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return TRUE;
    default:
      return FALSE;
  }
}

void Dialog::Register() {
  if (std::find(t_dialogs.begin(), t_dialogs.end(), this) == t_dialogs.end()) t_dialogs.push_back(this);
}

void Dialog::Unregister() { std::erase(t_dialogs, this); }

INT_PTR CALLBACK Dialog::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    self->hwnd_ = window;
    self->Register();
  } else {
    self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  if (!self) return FALSE;
  const INT_PTR result = self->Route(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    self->hwnd_ = nullptr;
    self->tooltip_ = nullptr;
    self->Unregister();
  }
  return result;
}

bool PreTranslateMessage(MSG* message) {
  if (!message) return false;
  // Copy: a handler may close a dialog and change the list.
  const std::vector<Dialog*> dialogs = t_dialogs;
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    if (std::find(t_dialogs.begin(), t_dialogs.end(), *it) == t_dialogs.end()) continue;
    if ((*it)->PreTranslate(*message)) return true;
  }
  return false;
}

}  // namespace halvik::ui
