// The user's real data folders under Wine's application-data folder, for tests that need
// them as on first use.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "control/core/folders.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"

namespace halvik::control::test {

inline std::string MakerFolderPath() {
  char appData[MAX_PATH] = {};
  SHGetSpecialFolderPathA(GetDesktopWindow(), appData, CSIDL_APPDATA, FALSE);
  return JoinPath(appData, kMakerFolder, SystemLeadByte);
}

inline std::string ProfileFolderPath() {
  return JoinPath(JoinPath(MakerFolderPath(), kDataFolder, SystemLeadByte), kProfileFolder, SystemLeadByte);
}

// <AppData>\Halvik and everything in it gone.
inline void RemoveMakerFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(MakerFolderPath(), ignored);
}

// The folders made as the library makes them.
inline bool MakeUserFolders() {
  std::string folder;
  return ProfileFolder(folder) == 1;
}

}  // namespace halvik::control::test
