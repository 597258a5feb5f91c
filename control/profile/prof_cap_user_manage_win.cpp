// Listing the user profile folder.
#include "control/core/folders.h"
#include "control/profile/folder_files.h"
#include "control/profile/prof_cap_user_manage.h"

namespace halvik::control {

// Files that AddFromFile refuses do not change the result. A second call appends again, since
// nothing is cleared first.
int CProfCapUserManage::LoadAll() {
  std::string folder;
  if (!ProfileFolder(folder)) return 0;
  ForEachFileIn(folder, [this](const std::string& path) { AddFromFile(path); });
  return 1;
}

}  // namespace halvik::control
