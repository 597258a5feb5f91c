// Listing the user profile folder. The folder is searched by its full path rather than
// by changing the process's current directory, which other threads may rely on.
#include <windows.h>

#include "common/win/owners.h"
#include "control/core/folders.h"
#include "control/core/path_join.h"
#include "control/profile/prof_cap_user_manage.h"

namespace halvik::control {
namespace {

struct FindHandleTraits {
  using Raw = HANDLE;
  static Raw Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Raw h) { return h != INVALID_HANDLE_VALUE; }
  static void Close(Raw h) { FindClose(h); }
};

}  // namespace

int CProfCapUserManage::LoadAll() {
  std::string folder;
  if (!ProfileFolder(folder)) return 0;
  WIN32_FIND_DATAA found{};
  const UniqueResource<FindHandleTraits> search(FindFirstFileA(JoinPath(folder, "*.*").c_str(), &found));
  if (!search) return 1;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    AddFromFile(JoinPath(folder, found.cFileName));
  } while (FindNextFileA(search.Get(), &found));
  return 1;
}

}  // namespace halvik::control
