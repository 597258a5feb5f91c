// The files of one folder, found with the system's file search: the owner of the search
// handle, and a walk over the plain files (not the sub-folders) directly in the folder,
// by full path, in the order the search gives them. The folder is searched by its full
// path rather than by changing the process's current directory, which other threads may
// rely on.
#pragma once

#include <windows.h>

#include <string>

#include "common/win/owners.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"

namespace halvik::control {

struct FindHandleTraits {
  using Raw = HANDLE;
  static Raw Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Raw h) { return h != INVALID_HANDLE_VALUE; }
  static void Close(Raw h) { FindClose(h); }
};
using FindHandle = UniqueResource<FindHandleTraits>;

// Calls `visit(path)` for every plain file of `folder`; false when the folder cannot be
// searched (missing, or not a folder).
template <typename Visit>
bool ForEachFileIn(const std::string& folder, Visit visit) {
  WIN32_FIND_DATAA found{};
  const FindHandle search(FindFirstFileA(JoinPath(folder, "*", SystemLeadByte).c_str(), &found));
  if (!search) return false;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    visit(JoinPath(folder, found.cFileName, SystemLeadByte));
  } while (FindNextFileA(search.Get(), &found));
  return true;
}

}  // namespace halvik::control
