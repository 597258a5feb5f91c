#include "control/ui/param_dlg.h"

#include <array>
#include <string>

#include "control/core/library_module.h"
#include "control/skin/dialog_sp.h"
#include "control/ui/param_tab_dst_info_dlg.h"
#include "control/ui/param_tab_other_dlg.h"

namespace halvik::control {
namespace {

constexpr int kTabControl = 3018;

class CParamDlg : public ui::QS_CDialogSP {
 public:
  explicit CParamDlg(CQuenbyMain& main) : ui::QS_CDialogSP(2008), dstInfo_(main), other_(main) {}

 protected:
  BOOL OnInitDialog() override {
    tabs_.Attach(Item(kTabControl));
    // Each page is titled with the string whose id is its dialog id, in this order.
    for (CParamTabPage* page : Pages()) {
      const std::wstring title = LoadLibraryText(page->PageId());
      if (!tabs_.AddPage(page, title.c_str())) break;
    }
    tabs_.SelectPage(0);
    return TRUE;
  }

  // Pages apply in tab order; the first that fails is shown and the dialog stays open.
  void OnOK() override {
    for (CParamTabPage* page : Pages()) {
      if (!page->Hwnd()) continue;
      if (!page->Apply()) {
        tabs_.SelectPageById(page->PageId());
        return;
      }
    }
    EndDialog(IDOK);
  }

  void OnDestroy() override { tabs_.Detach(); }

 private:
  std::array<CParamTabPage*, 2> Pages() { return {&dstInfo_, &other_}; }

  ui::QS_CTabCtrlIDlg2 tabs_;
  CParamTabDstInfoDlg dstInfo_;
  CParamTabOtherDlg other_;
};

}  // namespace

INT_PTR ShowSettingsDialog(HWND owner, CQuenbyMain& main) {
  CParamDlg dialog(main);
  return dialog.DoModal(owner);
}

}  // namespace halvik::control
