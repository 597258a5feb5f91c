#include "control/ui/version_info_dlg.h"

#include <algorithm>
#include <string>

#include "control/core/folders.h"
#include "control/skin/dialog_sp.h"

namespace halvik::control {
namespace {

constexpr int kProductLine = 3019;

class CVersionInfoDlg : public ui::QS_CDialogSP {
 public:
  CVersionInfoDlg() : ui::QS_CDialogSP(2009) {}

 protected:
  // The template's text followed by the library file's ProductVersion, dotted; nothing is
  // added when the file's version cannot be read.
  BOOL OnInitDialog() override {
    const HWND line = Item(kProductLine);
    std::string text(static_cast<size_t>(GetWindowTextLengthA(line)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(line, text.data(), static_cast<int>(text.size()))));
    std::string version;
    LibraryVersion(version);
    std::replace(version.begin(), version.end(), ',', '.');
    SetWindowTextA(line, (text + version).c_str());
    return TRUE;
  }
};

}  // namespace

INT_PTR ShowVersionDialog(HWND owner) {
  CVersionInfoDlg dialog;
  return dialog.DoModal(owner);
}

}  // namespace halvik::control
