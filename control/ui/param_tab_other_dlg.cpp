#include "control/ui/param_tab_other_dlg.h"

#include <string>

#include "control/core/error_codes.h"
#include "control/core/folders.h"
#include "control/core/messages.h"
#include "control/core/wide_text.h"
#include "control/profile/main_data.h"
#include "control/ui/file_dialog.h"

namespace halvik::control {
namespace {

constexpr int kStartWizard = 3043, kShowImage = 3047, kImagePath = 3045, kBrowse = 3046;
constexpr UINT kMsgStillImageFilter = 1043;

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Check(HWND button, bool on) { SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

}  // namespace

BOOL CParamTabOtherDlg::OnInitDialog() {
  OnCommandId(kShowImage, [this] { EnableImageControls(); });
  OnCommandId(kBrowse, [this] { BrowseImage(); });
  if (!Item(kStartWizard) || !Item(kShowImage) || !Item(kImagePath) || !Item(kBrowse)) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrOtherPageStart);
    return TRUE;
  }
  const sMainData data = ReadMainData();
  Check(Item(kStartWizard), data.startExecWizard != 0);
  Check(Item(kShowImage), data.capBackImageShow != 0);
  SetWindowTextW(Item(kImagePath), FromCodePage(data.capBackImage).c_str());
  EnableImageControls();
  return TRUE;
}

void CParamTabOtherDlg::EnableImageControls() {
  const BOOL on = IsChecked(Item(kShowImage)) ? TRUE : FALSE;
  EnableWindow(Item(kImagePath), on);
  EnableWindow(Item(kBrowse), on);
}

std::wstring CParamTabOtherDlg::ImageText() const {
  const HWND edit = Item(kImagePath);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

void CParamTabOtherDlg::BrowseImage() {
  const std::wstring chosen = ChooseFileToOpen(Hwnd(), kMsgStillImageFilter, ImageText());
  if (!chosen.empty()) SetWindowTextW(Item(kImagePath), chosen.c_str());
}

bool CParamTabOtherDlg::Apply() {
  sMainData data;
  data.startExecWizard = IsChecked(Item(kStartWizard)) ? 1 : 0;
  data.capBackImageShow = IsChecked(Item(kShowImage)) ? 1 : 0;
  // The path is stored as code-page bytes: one the code page cannot hold is refused with
  // nothing written, so the stored image stays the one in force.
  const std::wstring image = ImageText();
  if (!ToCodePageExactly(image, data.capBackImage)) {
    ShowErrorBox(kMsgPathNotInCodePage, image, kErrOtherPageImageCodePage);
    return false;
  }
  // An unchecked box keeps the user's path for later; the delivered image is shown meanwhile.
  std::string still = data.capBackImage;
  if (!data.capBackImageShow) DefaultStillImage(still);
  // Values that could not be stored would be lost at the next start: say so and stay.
  if (!WriteMainData(data)) {
    ShowErrorBox(kMsgDataSetFailed, nullptr, kErrOtherPageStore);
    return false;
  }
  if (!main_.SetStillImage(still.c_str())) {
    ShowErrorBox(kMsgDataSetFailed, nullptr, kErrOtherPageStillImage);
    return false;
  }
  return true;
}

}  // namespace halvik::control
