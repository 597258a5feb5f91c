#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/ui/wizard_pages.h"

namespace halvik::control {
namespace {

constexpr std::array<WizardChoice, 3> kMethodChoices{{
    {3027, 68, 2114, 2115, 2116, 2107, 1060},
    {3011, 156, 2111, 2112, 2113, 2106, 1059},
    {3029, 246, 2108, 2109, 2110, 2105, 1058},
}};
constexpr int kCaptionStatic = 3025;
constexpr UINT kMsgWholeDesktop = 1013;
constexpr UINT kMsgSelectMethod = 1010;

}  // namespace

CWizardTabCapMethodDlg::CWizardTabCapMethodDlg(CQuenbyCapData* capData, CQuenbyMain& main)
    : CWizardChoicePage(kPageMethod, capData, main, kMethodChoices) {}

BOOL CWizardTabCapMethodDlg::OnInitDialog() {
  if (!SkinChoices()) {
    ShowErrorBox(kMsgInitFailed, nullptr, 90000);
    return TRUE;
  }
  // Region and window need the on-screen tools; until they are here the page offers the
  // whole screen.
  EnableWindow(Item(kMethodChoices[1].id), FALSE);
  EnableWindow(Item(kMethodChoices[2].id), FALSE);
  method_ = 1;
  group_.Select(0);
  return TRUE;
}

void CWizardTabCapMethodDlg::OnActivated() {
  if (method_ >= 1) Select(method_ - 1);
}

void CWizardTabCapMethodDlg::OnChoice(int index) {
  method_ = index + 1;
  if (method_ == 1) SetDlgItemTextA(Hwnd(), kCaptionStatic, LoadLibraryString(kMsgWholeDesktop).c_str());
  Preview();
  RECT band{};
  GetClientRect(Hwnd(), &band);
  band.top = 50;
  band.bottom = 62;
  InvalidateRect(Hwnd(), &band, FALSE);
}

bool CWizardTabCapMethodDlg::WriteChoice(CQuenbyCapData* record) const {
  if (!record) {
    ShowErrorBox(kMsgUnexpected, nullptr, 90003);
    return false;
  }
  if (method_ != 1) {
    ShowErrorBox(kMsgSelectMethod, nullptr, 90002);
    return false;
  }
  record->SetWholeDesktop();
  return true;
}

void CWizardTabCapMethodDlg::Preview() {
  CQuenbyCapData choice;
  if (!WriteChoice(&choice)) return;
  main_.SetSource(&choice.src);
  if (main_.Engine() && main_.Engine().IsExecute()) main_.Execute(1);
}

void CWizardTabCapMethodDlg::StopPreview() {
  if (!main_.Engine()) {
    ShowErrorBox(kMsgUnexpected, nullptr, 30008);
    return;
  }
  // The wrapper reports a failure itself and tells the toolbar about the stop.
  main_.Execute(2);
}

bool CWizardTabCapMethodDlg::ValidateNext() {
  if (!capData_) {
    ShowErrorBox(kMsgUnexpected, nullptr, 90001);
    return false;
  }
  if (!WriteChoice(capData_)) return false;
  StopPreview();
  return true;
}

bool CWizardTabCapMethodDlg::PrepareBack() {
  StopPreview();
  return true;
}

void CWizardTabCapMethodDlg::OnDraw(HDC dc, const RECT& client) {
  CWizardChoicePage::OnDraw(dc, client);
  const RECT band{client.left, 50, client.right, 62};
  DrawWizardText(dc, DialogItemText(Hwnd(), kCaptionStatic), band, 12, 700, RGB(195, 177, 161),
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace halvik::control
