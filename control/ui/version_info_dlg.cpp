#include "control/ui/version_info_dlg.h"

#include <algorithm>
#include <string>

#include "control/core/folders.h"
#include "control/skin/dialog_sp.h"
#include "control/skin/skin_text.h"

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
    std::string version;
    LibraryVersion(version);
    std::replace(version.begin(), version.end(), ',', '.');
    // The version is digits and dots; the template's text is kept whole as UTF-16.
    const std::wstring dotted(version.begin(), version.end());
    ui::SetItemText(Hwnd(), kProductLine, ui::ItemText(Hwnd(), kProductLine) + dotted);
    return TRUE;
  }
};

}  // namespace

INT_PTR ShowVersionDialog(HWND owner) {
  CVersionInfoDlg dialog;
  return dialog.DoModal(owner);
}

}  // namespace halvik::control
