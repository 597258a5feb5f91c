// Page 2012 of the settings dialog: the camera's resolution and frame rate, and a warning
// while a client application holds the camera (whose size then cannot change).
#pragma once

#include "control/ui/param_dlg.h"

namespace halvik::control {

class CParamTabDstInfoDlg : public CParamTabPage {
 public:
  explicit CParamTabDstInfoDlg(CQuenbyMain& main) : CParamTabPage(2012), main_(main) {}
  bool Apply() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  bool Fill();
  void CheckInUse();

  CQuenbyMain& main_;
  bool inUseShown_ = false;
};

}  // namespace halvik::control
