/*
 * Applies collected command state to menu items and dialog controls, touching only the properties
 * that a handler has set.
 */
#include "control/framework/cmd_ui.h"

namespace halvik::ui {

void QS_MenuCheckCmdUI::Apply() const {
  if (Enabled()) EnableMenuItem(menu_, index_, MF_BYPOSITION | (*Enabled() ? MF_ENABLED : MF_GRAYED));
  if (Check()) CheckMenuItem(menu_, index_, MF_BYPOSITION | (*Check() ? MF_CHECKED : MF_UNCHECKED));
  if (Text()) {
    // ModifyMenu replaces the item's flags along with its text, so the state is read back after
    // the two calls above and passed in again.
    const UINT state = GetMenuState(menu_, index_, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    ModifyMenuA(menu_, index_, MF_BYPOSITION | MF_STRING | state, Id(), Text()->c_str());
  }
}

void ApplyToControl(const CmdUI& ui, HWND control) {
  if (!control) return;
  // Acts only on a difference, so repeated idle updates do not redraw an unchanged control.
  if (ui.Enabled() && (IsWindowEnabled(control) != FALSE) != *ui.Enabled()) EnableWindow(control, *ui.Enabled());
  if (ui.Check()) {
    const LRESULT current = SendMessageA(control, BM_GETCHECK, 0, 0);
    if (current != *ui.Check()) SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(*ui.Check()), 0);
  }
  if (ui.Text()) {
    char current[512] = {};
    GetWindowTextA(control, current, sizeof current);
    if (*ui.Text() != current) SetWindowTextA(control, ui.Text()->c_str());
  }
}

}  // namespace halvik::ui
