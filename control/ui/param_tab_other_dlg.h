// Page 2019 of the settings dialog: whether the wizard opens at start-up, and the user's
// own still image for the time capture is stopped.
#pragma once

#include "control/ui/param_dlg.h"

namespace halvik::control {

class CParamTabOtherDlg : public CParamTabPage {
 public:
  explicit CParamTabOtherDlg(CQuenbyMain& main) : CParamTabPage(2019), main_(main) {}
  bool Apply() override;

 protected:
  BOOL OnInitDialog() override;

 private:
  void EnableImageControls();
  void BrowseImage();
  std::wstring ImageText() const;

  CQuenbyMain& main_;
};

}  // namespace halvik::control
