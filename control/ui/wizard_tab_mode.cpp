#include "control/core/messages.h"
#include "control/ui/wizard_pages.h"

namespace halvik::control {
namespace {

constexpr std::array<WizardChoice, 2> kModeChoices{{
    {3003, 110, 2099, 2100, 2101, 2097, 1056},
    {3002, 207, 2102, 2103, 2104, 2098, 1057},
}};
constexpr int kNoteStatic = 3057;

}  // namespace

CWizardTabModeDlg::CWizardTabModeDlg(CQuenbyCapData* capData, CQuenbyMain& main)
    : CWizardChoicePage(kPageMode, capData, main, kModeChoices) {}

BOOL CWizardTabModeDlg::OnInitDialog() {
  if (!SkinChoices()) {
    ShowErrorBox(kMsgInitFailed, nullptr, 40003);
    return TRUE;
  }
  mode_ = capData_ && capData_->src.nKind == engine::kCapKindMovie ? 2 : 1;
  Select(mode_ == 2 ? 1 : 0);
  return TRUE;
}

bool CWizardTabModeDlg::ValidateNext() {
  if (!capData_) {
    ShowErrorBox(kMsgUnexpected, nullptr, 40000);
    return false;
  }
  const int selected = Selected();
  if (selected < 0) {
    ShowErrorBox(kMsgUnexpected, nullptr, 40001);
    return false;
  }
  mode_ = selected == 0 ? 1 : 2;
  return true;
}

void CWizardTabModeDlg::OnDraw(HDC dc, const RECT& client) {
  CWizardChoicePage::OnDraw(dc, client);
  const RECT band{client.left, 332, client.right, 346};
  DrawWizardText(dc, DialogItemText(Hwnd(), kNoteStatic), band, 14, 700, RGB(195, 177, 161),
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace halvik::control
