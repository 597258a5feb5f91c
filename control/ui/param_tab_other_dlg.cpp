/*
 * Loads the stored main data into two check boxes and a path field when the page opens, and stores
 * them again when the page is applied. Between those moments the controls hold the only copy: a
 * tick, a typed path or a browsed file takes effect when Apply reads it back. Apply stores the
 * data first and then gives main_ the still image to use.
 */
#include "control/ui/param_tab_other_dlg.h"

#include <commdlg.h>

#include <string>

#include "control/core/error_codes.h"
#include "control/core/folders.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "control/profile/main_data.h"

namespace halvik::control {
namespace {

constexpr int kStartWizard = 3043, kShowImage = 3047, kImagePath = 3045, kBrowse = 3046;
constexpr UINT kMsgStillImageFilter = 1043;

bool IsChecked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Check(HWND button, bool on) { SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

// "a|b|c||" as the file dialog wants it: each '|' becomes a terminating zero.
std::string FileDialogFilter(const std::string& text) {
  std::string filter = text;
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  // With "a|b" the result is a, zero, b, zero, and c_str() adds one more zero, so the double zero
  // that ends the dialog's list is there even when the text has no '|' at its end.
  return filter + '\0';
}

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
  SetWindowTextA(Item(kImagePath), data.capBackImage.c_str());
  // BM_SETCHECK sends no click notification, so the handler of the box does not run and the
  // controls must be matched to it here.
  EnableImageControls();
  return TRUE;
}

void CParamTabOtherDlg::EnableImageControls() {
  const BOOL on = IsChecked(Item(kShowImage)) ? TRUE : FALSE;
  EnableWindow(Item(kImagePath), on);
  EnableWindow(Item(kBrowse), on);
}

std::string CParamTabOtherDlg::ImageText() const {
  const HWND edit = Item(kImagePath);
  // The extra character is room for the terminating zero. GetWindowTextA returns the length
  // without it, so the resize drops it, and an empty field gives an empty string.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

void CParamTabOtherDlg::BrowseImage() {
  // The dialog opens where the current path points, with its file name filled in.
  const std::string current = ImageText();
  const std::string folder = FolderPartOf(current, SystemLeadByte);
  const std::string name = FileNameOf(current, SystemLeadByte);
  char file[MAX_PATH] = {};
  // The buffer is both the name offered and the path returned; a name over 259 characters is cut.
  lstrcpynA(file, name.c_str(), MAX_PATH);
  const std::string filter = FileDialogFilter(LoadLibraryString(kMsgStillImageFilter));
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Hwnd();
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
  if (GetOpenFileNameA(&dialog)) SetWindowTextA(Item(kImagePath), file);
}

bool CParamTabOtherDlg::Apply() {
  sMainData data;
  data.startExecWizard = IsChecked(Item(kStartWizard)) ? 1 : 0;
  data.capBackImageShow = IsChecked(Item(kShowImage)) ? 1 : 0;
  // An unchecked box keeps the user's path for later; the delivered image is shown meanwhile.
  data.capBackImage = ImageText();
  std::string still = data.capBackImage;
  // Only the copy changes: with the box cleared and x.bmp in the field, x.bmp is stored while
  // main_ gets what DefaultStillImage left in `still`.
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
