/*
 * Runs one modal dialog in two modes: it reads a chosen profile into the caller's record, or
 * writes that record out as a profile file. A click on a row copies its name and comment into the
 * two text boxes, and OnOK works from those boxes, not from the list's selection. It looks the
 * name up in the list's collection and hands the entry, or null, to Open or Save. The caller's
 * record is assigned only once the file work has succeeded, so a cancel or failure leaves it as it
 * was.
 */
#include "control/ui/prof_open_dlg.h"

#include <string>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/profile/profile_files.h"
#include "control/skin/size_change_dlg.h"
#include "control/ui/prof_cap_user_list_ctrl.h"
#include "control/ui/profile_dlg_common.h"

namespace halvik::ui {
namespace {

using control::sProfCapUserManData;

constexpr UINT kTemplate = 2018;

class CProfOpenDlg : public QS_CSizeChangeDlg {
 public:
  // `record` is kept by reference and must outlive the dialog.
  CProfOpenDlg(bool open, control::CQuenbyCapData& record) : QS_CSizeChangeDlg(kTemplate), open_(open), record_(record) {
    OnCommandId(kProfileDelete, [this] { list_.DeleteSelected(); });
    OnCommandId(kProfileRename, [this] { list_.RenameSelected(Hwnd()); });
    auto whileSelected = [this](CmdUI& ui) { ui.Enable(!list_.SelectedRows().empty()); };
    OnUpdateId(kProfileDelete, whileSelected);
    OnUpdateId(kProfileRename, whileSelected);
  }

 protected:
  BOOL OnInitDialog() override {
    // After the error box the dialog still opens; Fill is not tried when Setup fails.
    if (!list_.Setup(Item(kProfileList)) || !list_.Fill()) {
      control::ShowErrorBox(control::kMsgInitFailed, nullptr, control::kErrProfOpenListFill);
    }
    SetWindowTextW(Hwnd(), control::LoadLibraryText(open_ ? kMsgOpenCaption : kMsgSaveCaption).c_str());
    SetWindowTextW(Item(IDOK), control::LoadLibraryText(open_ ? kMsgOpenButton : kMsgSaveButton).c_str());
    // With both boxes disabled, the name to open comes from a clicked row rather than from typing.
    if (open_) {
      EnableWindow(Item(kProfileNameEdit), FALSE);
      EnableWindow(Item(kProfileCommentEdit), FALSE);
    } else {
      SetWindowTextA(Item(kProfileNameEdit), record_.profName.c_str());
      SetWindowTextA(Item(kProfileCommentEdit), record_.profComment.c_str());
    }
    return TRUE;
  }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
    if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kProfileList && OnListNotify(*header)) return true;
    }
    return QS_CSizeChangeDlg::OnMessage(message, wParam, lParam, result);
  }

  // Example: 30 wider and 20 higher makes the list grow by both, while the text boxes move down 20
  // and widen by 30.
  void OnSizeDelta(int dx, int dy) override {
    const HWND dialog = Hwnd();
    ChangeChild(dialog, kProfileList, {0, 0, dx, dy});
    ChangeChild(dialog, kProfileNameEdit, {0, dy, dx, 0});
    ChangeChild(dialog, kProfileCommentEdit, {0, dy, dx, 0});
    for (int id : {kProfileNameLabel, kProfileCommentLabel}) ChangeChild(dialog, id, {0, dy, 0, 0});
    for (int id : {kProfileDelete, kProfileRename}) ChangeChild(dialog, id, {dx, 0, 0, 0});
    ChangeChild(dialog, IDOK, {0, dy, 0, 0});
    ChangeChild(dialog, IDCANCEL, {dx, dy, 0, 0});
    ChangeChild(dialog, kProfileSizeGrip, {dx, dy, 0, 0});
  }

  void OnOK() override {
    std::string name, comment;
    if (!ProfileText(Item(kProfileNameEdit), name) || !ProfileText(Item(kProfileCommentEdit), comment)) return;
    if (name.empty()) {
      control::ShowMessageBox(kMsgProfileNameEmpty, MB_ICONEXCLAMATION);
      return;
    }
    // A null entry means that no profile has this name: Open refuses it, Save takes it as a new
    // profile.
    const sProfCapUserManData* entry = list_.Collection().At(list_.Collection().FindByName(name.c_str()));
    if (open_ ? Open(name, entry) : Save(name, comment, entry)) EndDialog(IDOK);
  }

 private:
  // A click shows the row's name and comment; a double click also acts as button 1.
  bool OnListNotify(const NMHDR& header) {
    if (header.code != NM_CLICK && header.code != NM_DBLCLK) return false;
    // The cast relies on the code test above, since list views send this structure with clicks. A
    // click outside the rows gives item -1 and so no entry.
    const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
    const sProfCapUserManData* entry = row >= 0 ? list_.Entry(row) : nullptr;
    if (!entry) return false;
    SetWindowTextA(Item(kProfileNameEdit), entry->capData.profName.c_str());
    SetWindowTextA(Item(kProfileCommentEdit), entry->capData.profComment.c_str());
    // OnOK reads the boxes back, so both must be filled first.
    if (header.code == NM_DBLCLK) OnOK();
    return true;
  }

  bool Open(const std::string& name, const sProfCapUserManData* entry) {
    if (!entry) {
      control::ShowFormattedMessageBox(kMsgProfileMissing, name.c_str(), MB_ICONEXCLAMATION);
      return false;
    }
    // Read into a local, so that a failed read or a missing movie file leaves record_ untouched.
    control::CQuenbyCapData read;
    if (!control::ReadProfileFile(entry->filePath.c_str(), read) || !CheckProfileSource(read)) return false;
    record_ = read;
    return true;
  }

  bool Save(const std::string& name, const std::string& comment, const sProfCapUserManData* entry) {
    if (entry && control::ShowFormattedMessageBox(kMsgConfirmOverwrite, name.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return false;
    }
    control::CQuenbyCapData saved = record_;
    saved.SetName(name);
    saved.SetComment(comment);
    // An existing name is saved to its entry's own file; a new name passes no path.
    if (!control::SaveProfileFile(entry ? entry->filePath.c_str() : nullptr, saved)) return false;
    record_ = saved;
    return true;
  }

  bool open_;
  control::CQuenbyCapData& record_;
  CProfCapUserListCtrl list_;
};

}  // namespace

INT_PTR ShowProfOpenDialog(HWND owner, bool open, control::CQuenbyCapData& record) {
  CProfOpenDlg dialog(open, record);
  return dialog.DoModal(owner);
}

}  // namespace halvik::ui
