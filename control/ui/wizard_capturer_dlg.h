// The setup wizard's dialog (resource 2001) in its two forms: the full wizard, which
// walks the five pages as each page leads (by the mode chosen on the first), and the
// one-page capture selection, which finishes as soon as its page accepts. While either is
// open the engine runs in preview mode: nothing reaches the camera, and the setting in
// force before is applied again when it closes.
#pragma once

#include <windows.h>

#include <functional>

#include "control/core/quenby_main.h"
#include "control/skin/bmp_button.h"
#include "control/skin/window_placement.h"
#include "control/ui/wizard_frame.h"
#include "control/ui/wizard_pages.h"

namespace halvik::control {

inline constexpr UINT kWizardTemplate = 2001;

// Skinning, placement, painting, the pages and the preview mode of the wizard window.
class CWizardCapturerDlg : public CWizardFrame {
 public:
  using BringToFront = std::function<void(HWND)>;
  // `startKey` 0 makes the full wizard; 1-5 the capture selection on the page 2002-2006.
  CWizardCapturerDlg(CQuenbyCapData* capData, CQuenbyMain& main, BringToFront bringToFront, int startKey = 0);

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnDraw(HDC dc, const RECT& client) override;
  void OnKickIdle() override;

 private:
  // The frame's own start: icon, style, placement, skins, size, preview mode and pages.
  void StartFrame();
  bool SkinButtons();
  // Creates the pages; false when it could not.
  bool CreatePages();

  bool SingleMode() const { return startKey_ != 0; }

  BringToFront bringToFront_;
  int startKey_;
  ui::QS_CBmpButton back_, next_, close_, cross_;
  ui::QS_CWindowSizeDataRegis placement_;
  bool previewOn_ = false;
  CWizardSkin skin_;  // before the context, which the pages hold it through
  WizardContext context_;
  CWizardTabModeDlg mode_;
  CWizardTabCapTargetDlg quality_;
  CWizardTabCapMethodDlg method_;
  CWizardTabUsesAppDlg app_;
  CWizardTabFileDlg file_;
};

// The two flows: the full wizard (1 when it ended with OK and the setting was applied,
// and capture started when the user chose so) and the capture selection (1 when the new
// source is in force and capture runs again if it ran before).
int RunWizardFlow(CQuenbyMain& main, HWND owner, CWizardCapturerDlg::BringToFront bringToFront);
int RunCaptureSelectionFlow(CQuenbyMain& main, HWND owner, CWizardCapturerDlg::BringToFront bringToFront);

}  // namespace halvik::control
