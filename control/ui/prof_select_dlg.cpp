/*
 * Lists the profiles in a combo box, preselects the one loaded last and, on OK, turns the chosen
 * item back into a path for the main object to load. Items and paths are matched by the combo
 * wrapper, which must be attached and filled before either lookup.
 */
#include "control/ui/prof_select_dlg.h"

#include <string>

#include "control/core/error_codes.h"
#include "control/core/messages.h"
#include "control/skin/dialog_sp.h"
#include "control/ui/prof_cap_user_cmb_box.h"
#include "control/ui/profile_dlg_common.h"

namespace halvik::ui {
namespace {

constexpr UINT kTemplate = 2016;

class CProfSelectDlg : public QS_CDialogSP {
 public:
  explicit CProfSelectDlg(control::CQuenbyMain& main) : QS_CDialogSP(kTemplate), main_(main) {}

 protected:
  BOOL OnInitDialog() override {
    combo_.Attach(Item(kProfileCombo));
    if (!combo_.Fill()) {
      control::ShowErrorBox(control::kMsgInitFailed, nullptr, control::kErrProfSelectFill);
      return TRUE;
    }
    const int item = combo_.FindByPath(main_.LastProfilePath());
    if (item >= 0) SendMessageA(Item(kProfileCombo), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    return TRUE;
  }

  void OnOK() override {
    const int item = static_cast<int>(SendMessageA(Item(kProfileCombo), CB_GETCURSEL, 0, 0));
    // With nothing selected CB_GETCURSEL gives CB_ERR (-1), which goes to the lookup as it is; an
    // empty path counts as no choice.
    const std::string path = combo_.PathAt(item);
    if (path.empty()) {
      control::ShowErrorBox(kMsgNoProfileChosen, nullptr, control::kErrProfSelectNoChoice);
      return;
    }
    // A failed load leaves the dialog open, so another profile can be chosen.
    if (main_.LoadProfileFile(path.c_str())) EndDialog(IDOK);
  }

 private:
  control::CQuenbyMain& main_;
  CProfCapUserCmbBox combo_;
};

}  // namespace

INT_PTR ShowProfSelectDialog(HWND owner, control::CQuenbyMain& main) {
  CProfSelectDlg dialog(main);
  return dialog.DoModal(owner);
}

}  // namespace halvik::ui
