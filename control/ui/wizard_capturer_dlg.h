// The setup wizard's dialog (resource 2001) in its two forms: the full wizard, which
// walks the five pages by the mode chosen on the first, and the one-page capture
// selection. While either is open the engine runs in preview mode: nothing reaches the
// camera, and the setting in force before is applied again when it closes.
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

// Skinning, placement, painting and the preview mode of the wizard window.
class CWizardMainDlg : public ui::QS_CWizardBaseDlg {
 public:
  using BringToFront = std::function<void(HWND)>;
  CWizardMainDlg(CQuenbyMain& main, BringToFront bringToFront);

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnDraw(HDC dc, const RECT& client) override;
  void RefreshButtons() override;

  // Creates the pages; false when it could not.
  virtual bool CreatePages() = 0;
  virtual bool SingleMode() const = 0;

  CQuenbyMain& main_;

 private:
  bool SkinButtons();

  BringToFront bringToFront_;
  ui::QS_CBmpButton back_, next_, close_, cross_;
  ui::QS_CWindowSizeDataRegis placement_;
  bool previewOn_ = false;
};

class CWizardCapturerBaseDlg : public CWizardMainDlg {
 public:
  CWizardCapturerBaseDlg(CQuenbyCapData* capData, CQuenbyMain& main, BringToFront bringToFront);

  int Mode() const { return mode_.Mode(); }

 protected:
  bool CreatePages() override;

  CQuenbyCapData* capData_;
  CWizardTabModeDlg mode_;
  CWizardTabCapTargetDlg quality_;
  CWizardTabCapMethodDlg method_;
  CWizardTabUsesAppDlg app_;
  CWizardTabFileDlg file_;
};

class CWizardCapturerDlg : public CWizardCapturerBaseDlg {
 public:
  using CWizardCapturerBaseDlg::CWizardCapturerBaseDlg;

 protected:
  BOOL OnInitDialog() override;
  bool SingleMode() const override { return false; }
  void RedirectNext(UINT current, UINT& target) override;
  void RedirectBack(UINT current, UINT& target) override;
};

class CWizardCapturerSingleDlg : public CWizardCapturerBaseDlg {
 public:
  // `startKey` 1-5 picks the page 2002-2006.
  CWizardCapturerSingleDlg(CQuenbyCapData* capData, CQuenbyMain& main, BringToFront bringToFront, int startKey)
      : CWizardCapturerBaseDlg(capData, main, std::move(bringToFront)), startKey_(startKey) {}

 protected:
  BOOL OnInitDialog() override;
  bool SingleMode() const override { return true; }
  void RedirectNext(UINT current, UINT& target) override;
  void RedirectBack(UINT, UINT& target) override { target = 0; }

 private:
  int startKey_;
};

// The two flows: the full wizard (1 when it ended with OK and the setting was applied,
// and capture started when the user chose so) and the capture selection (1 when the new
// source is in force and capture runs again if it ran before).
int RunWizardFlow(CQuenbyMain& main, HWND owner, CWizardMainDlg::BringToFront bringToFront);
int RunCaptureSelectionFlow(CQuenbyMain& main, HWND owner, CWizardMainDlg::BringToFront bringToFront);

}  // namespace halvik::control
