/*
 * Runs a modal dialog whose buttons act on a list of stored profiles. Deleting, renaming and
 * copying are passed straight to the list control, which owns the entries and does the file work.
 * Only creation is put together here: a name is asked for, a default record takes it, and the list
 * saves it and adds its row.
 */
#include "control/ui/prof_edit_dlg.h"

#include <string>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/skin/size_change_dlg.h"
#include "control/ui/prof_cap_user_list_ctrl.h"
#include "control/ui/profile_dlg_common.h"

namespace halvik::ui {
namespace {

constexpr UINT kTemplate = 2015;

class CProfEditDlg : public QS_CSizeChangeDlg {
 public:
  CProfEditDlg() : QS_CSizeChangeDlg(kTemplate) {
    OnCommandId(kProfileNew, [this] { CreateProfile(); });
    OnCommandId(kProfileDelete, [this] { list_.DeleteSelected(); });
    OnCommandId(kProfileRename, [this] { list_.RenameSelected(Hwnd()); });
    OnCommandId(kProfileCopy, [this] { list_.CopySelected(Hwnd()); });
  }

 protected:
  BOOL OnInitDialog() override {
    // A failed setup skips the fill, since there is no prepared list to add rows to; the dialog
    // stays open.
    if (!list_.Setup(Item(kProfileList))) {
      control::ShowErrorBox(control::kMsgInitFailed, nullptr, control::kErrProfEditStart);
      return TRUE;
    }
    if (!list_.Fill()) control::ShowErrorBox(control::kMsgInitFailed, nullptr, control::kErrProfListFill);
    return TRUE;
  }

  void OnSizeDelta(int dx, int dy) override {
    ChangeChild(Hwnd(), kProfileList, {0, 0, dx, dy});
    for (int id : {kProfileNew, kProfileDelete, kProfileRename, kProfileCopy}) ChangeChild(Hwnd(), id, {dx, 0, 0, 0});
    // When the dialog grows by 40 and 10, the list grows by both, the side buttons move right by
    // 40, and OK moves down by 10 before being centred in the new width.
    ChangeChild(Hwnd(), IDOK, {0, dy, 0, 0});
    CentreChildHorizontally(Hwnd(), IDOK);
  }

 private:
  void CreateProfile() {
    ProfileNameRequest request{control::LoadLibraryString(kMsgNewProfileName), {}, &list_.Collection(), false};
    if (ShowProfParamDialog(Hwnd(), request) != IDOK) return;
    control::CQuenbyCapData record;  // the default settings
    record.SetName(request.name);
    record.SetComment(request.comment);
    // The result can be ignored, as AddNewProfile has already shown any failure.
    list_.AddNewProfile(record);
  }

  CProfCapUserListCtrl list_;
};

}  // namespace

INT_PTR ShowProfEditDialog(HWND owner) {
  CProfEditDlg dialog;
  return dialog.DoModal(owner);
}

}  // namespace halvik::ui
