// The profile list of the edit and open/save dialogs: a report list with full-row
// selection that owns its own collection of the user's profiles. Each row carries its
// collection entry; removing a row removes the entry. The delete and rename actions the
// two dialogs share live here, and the edit dialog's new and copy.
#pragma once

#include <windows.h>

#include "control/profile/prof_cap_user_manage.h"
#include "control/skin/list_ctrl.h"

namespace halvik::ui {

class CProfCapUserListCtrl : public QS_ListCtrlWithData2 {
 public:
  CProfCapUserListCtrl();
  ~CProfCapUserListCtrl() override;

  // Takes over the dialog's list and adds the four columns.
  bool Setup(HWND list);
  // Empties the list, reloads the collection from the profile folder and adds a row per
  // entry; false when the folder could not be made ready (already reported).
  bool Fill();
  // Adds a row for the collection entry at `index`; its row or -1.
  int AddRow(int index);
  // Rewrites the four texts of `row` from its entry.
  void RefreshRow(int row);
  control::sProfCapUserManData* Entry(int row) const;
  control::CProfCapUserManage& Collection() { return collection_; }

  // Asks, then deletes the files of every selected row and removes the rows.
  void DeleteSelected();
  // Renames the first selected row through the name dialog and saves it to its file.
  void RenameSelected(HWND owner);
  // Copies the first selected row's profile, settings and all, into a new profile file
  // under a name (and comment) asked for through the name dialog; the copy gets a row.
  void CopySelected(HWND owner);
  // Saves `record` as a new profile file, adds it to the collection and gives it a row;
  // false after the failure was shown.
  bool AddNewProfile(const control::CQuenbyCapData& record);

 private:
  // The first selected row that has an entry, or -1 after message 1005 with `errorCode`.
  int FirstSelectedRow(unsigned errorCode) const;

  control::CProfCapUserManage collection_;
};

}  // namespace halvik::ui
