#include <windows.h>

#include <commctrl.h>

#include "control/core/error_codes.h"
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
// The clips are 300 x 206; the control keeps to the inside of the picture frame (the clip
// centred in it) so that neither the page edge nor the caption cuts into it. The first
// clip sits one pixel further left and down.
constexpr RECT kAnimationRect{434, 91, 434 + 214, 91 + 174};
constexpr POINT kFirstClipAt{433, 92};

}  // namespace

CWizardTabCapTargetDlg::CWizardTabCapTargetDlg(WizardContext& context)
    : CWizardPage(kPageQuality, kChoicePageBackground, context), choices_(kQualityChoices) {}

HWND CWizardTabCapTargetDlg::Animation() const { return Item(kAnimation); }

BOOL CWizardTabCapTargetDlg::OnInitDialog() {
  if (!choices_.Attach(*this, [this](int index) { OnChoice(index); }) || !Item(kAnimation)) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrQualityStart);
    return TRUE;
  }
  SetWindowPos(Animation(), nullptr, kAnimationRect.left, kAnimationRect.top, kAnimationRect.right - kAnimationRect.left,
               kAnimationRect.bottom - kAnimationRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  choices_.Select(wizard::QualityChoice(CapData() ? CapData()->dst.nFps : 0));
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
  const POINT at = index == 0 ? kFirstClipAt : POINT{kAnimationRect.left, kAnimationRect.top};
  SetWindowPos(animation, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(animation, SW_SHOW);
}

bool CWizardTabCapTargetDlg::ValidateNext() {
  if (!CapData()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrQualityNoCapData);
    return false;
  }
  CapData()->dst.nFps = wizard::QualityFps(choices_.Selected());
  return true;
}

void CWizardTabCapTargetDlg::OnDraw(HDC dc, const RECT& client) {
  CWizardPage::OnDraw(dc, client);
  choices_.DrawPicture(dc, Skin());
}

}  // namespace halvik::control
