#include <windows.h>

#include <commctrl.h>

#include "control/core/folders.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/ui/wizard_pages.h"
#include "control/ui/wizard_rules.h"

namespace halvik::control {
namespace {

// The pictures are the animations; only the captions come from the table.
constexpr std::array<WizardChoice, 3> kQualityChoices{{
    {3006, 68, 2085, 2086, 2087, 0, 1053},
    {3008, 156, 2088, 2089, 2090, 0, 1054},
    {3009, 246, 2091, 2092, 2093, 0, 1055},
}};
constexpr int kAnimation = 3061;

}  // namespace

CWizardTabCapTargetDlg::CWizardTabCapTargetDlg(CQuenbyCapData* capData, CQuenbyMain& main)
    : CWizardChoicePage(kPageQuality, capData, main, kQualityChoices) {}

BOOL CWizardTabCapTargetDlg::OnInitDialog() {
  if (!SkinChoices() || !Item(kAnimation)) {
    ShowErrorBox(kMsgInitFailed, nullptr, 100000);
    return TRUE;
  }
  // The clips are 300 x 206; the control keeps to the inside of the picture frame (the
  // clip centred in it) so that neither the page edge nor the caption cuts into it.
  SetWindowPos(Animation(), nullptr, 434, 91, 214, 174, SWP_NOZORDER | SWP_NOACTIVATE);
  Select(wizard::QualityChoice(capData_ ? capData_->dst.nFps : 0));
  return TRUE;
}

void CWizardTabCapTargetDlg::OnChoice(int index) {
  std::string clip;
  if (!QualityAnimation(index, clip)) return;
  const HWND animation = Animation();
  ShowWindow(animation, SW_HIDE);
  SendMessageA(animation, ACM_OPENA, 0, 0);
  SendMessageA(animation, ACM_OPENA, reinterpret_cast<WPARAM>(LibraryInstance()),
               reinterpret_cast<LPARAM>(clip.c_str()));
  SendMessageA(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
  const POINT at = index == 0 ? POINT{433, 92} : POINT{434, 91};
  SetWindowPos(animation, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(animation, SW_SHOW);
}

bool CWizardTabCapTargetDlg::ValidateNext() {
  if (!capData_) {
    ShowErrorBox(kMsgUnexpected, nullptr, 100001);
    return false;
  }
  capData_->dst.nFps = wizard::QualityFps(Selected());
  return true;
}

}  // namespace halvik::control
