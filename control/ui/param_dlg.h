// The settings dialog (2008): a tab control with the output-format page and the page of
// the other settings. OK applies the pages in tab order and stays open on the first page
// that fails.
#pragma once

#include <windows.h>

#include "control/core/quenby_main.h"
#include "control/skin/tab_pages.h"

namespace halvik::control {

// A page of the settings dialog: applies what it shows; false (after telling the user)
// when it could not.
class CParamTabPage : public ui::QS_CTabItemDlg {
 public:
  using ui::QS_CTabItemDlg::QS_CTabItemDlg;
  virtual bool Apply() = 0;
};

// Runs the dialog modally, owned by `owner`; the dialog's end code.
INT_PTR ShowSettingsDialog(HWND owner, CQuenbyMain& main);

}  // namespace halvik::control
