// The profile combo of the selection dialog: a drop-down list that owns its own
// collection of the user's profiles; each item carries its entry's index.
#pragma once

#include <windows.h>

#include <string>

#include "control/profile/prof_cap_user_manage.h"

namespace halvik::ui {

class CProfCapUserCmbBox {
 public:
  void Attach(HWND combo) { combo_ = combo; }
  // Empties the combo, reloads the collection and adds every entry's name; false when
  // the folder could not be made ready (already reported).
  bool Fill();
  // The item whose entry's file is `path` (case-insensitive), or -1.
  int FindByPath(const std::string& path) const;
  // The file path of the entry at item `item`; empty when there is none.
  std::string PathAt(int item) const;

 private:
  HWND combo_ = nullptr;
  control::CProfCapUserManage collection_;
};

}  // namespace halvik::ui
