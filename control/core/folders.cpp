/*
 * Builds the paths of the library's per-user and delivered files, joining names under the system
 * code page's lead-byte rule. The per-user paths form a chain: the settings file rests on the data
 * folder, new profile names on the profile folder, and that again on the data folder, so asking
 * for one creates the folders above it. A path function that fails leaves `out` untouched.
 */
#include "control/core/folders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "control/core/reg_profile.h"

namespace halvik::control {
namespace {

constexpr int kLastProfileNumber = 65533;
constexpr std::size_t kMaxCandidateChars = 256;

// Files and folders both count; a path whose attributes cannot be read counts as absent.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Appends `name` to `path` and creates that folder when nothing of that name exists.
bool EnsureFolder(std::string& path, const char* name) {
  // `path` grows by one level even when the creation fails, so callers pass a local string.
  path = JoinPath(path, name, SystemLeadByte);
  if (!path.empty() && Exists(path)) return true;
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  ShowFormattedMessageBox(kMsgFolderCreateFailed, path.c_str(), MB_ICONEXCLAMATION);
  return false;
}

// A delivered file beside the library; message 1004 with its path when it is missing.
int DeliveredFile(const char* name, std::string& out) {
  const std::string path = JoinPath(ModuleDir(), name, SystemLeadByte);
  if (!Exists(path)) {
    ShowFormattedMessageBox(kMsgFileMissing, path.c_str(), MB_ICONEXCLAMATION);
    return 0;
  }
  out = path;
  return 1;
}

}  // namespace

int DataFolder(std::string& out) {
  char appData[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(GetDesktopWindow(), appData, CSIDL_APPDATA, FALSE)) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrAppDataFolder);
    return 0;
  }
  std::string path = appData;
  // One level per call, outer folder first, because CreateDirectoryA does not create missing
  // parents. `||` stops at the first failure, so only one message appears.
  if (!EnsureFolder(path, kMakerFolder) || !EnsureFolder(path, kDataFolder)) return 0;
  out = path;
  return 1;
}

int ProfileFolder(std::string& out) {
  std::string path;
  if (!DataFolder(path) || !EnsureFolder(path, kProfileFolder)) return 0;
  out = path;
  return 1;
}

int AppSettingsFile(std::string& out) {
  std::string folder;
  if (!DataFolder(folder)) return 0;
  out = JoinPath(folder, kAppSettingsFile, SystemLeadByte);
  return 1;
}

// The plain name is tried first, then CapProfData(1).cpf, CapProfData(2).cpf and so on up to
// 65533. The file is not created here, so a second call before it is written returns the same
// name.
int NewProfileFile(std::string& out) {
  std::string folder;
  if (!ProfileFolder(folder)) return 0;
  std::string candidate = JoinPath(folder, kProfileFileName, SystemLeadByte);
  const std::string stem = candidate.substr(0, candidate.size() - 4);  // without ".cpf"
  for (int number = 1; Exists(candidate); ++number) {
    if (number > kLastProfileNumber) return 0;
    candidate = NumberedName(stem, number, ".cpf");
    // Length is tested before the loop asks whether the name exists; 256 characters, folder
    // included, still pass.
    if (candidate.size() > kMaxCandidateChars) return 0;
  }
  out = candidate;
  return 1;
}

int AppPresetFolder(std::string& out) {
  const std::string path = JoinPath(ModuleDir(), kAppPresetFolder, SystemLeadByte);
  if (!Exists(path)) {
    ShowFormattedMessageBox(kMsgFolderMissing, path.c_str(), MB_ICONEXCLAMATION);
    return 0;
  }
  out = path;
  return 1;
}

int DefaultStillImage(std::string& out) {
  // The path is given without looking whether the file exists.
  out = JoinPath(ModuleDir(), kDefaultStillImageFile, SystemLeadByte);
  return 1;
}

int UserStillImage(std::string& out) {
  out = LibraryProfile().GetString(kMainDataSection, kCapBackImageKey, "");
  return 1;
}

int QualityAnimation(int quality, std::string& out) {
  static constexpr const char* kClips[] = {"mipo_QT_Low.avi", "mipo_QT_Normal.avi", "mipo_QT_High.avi"};
  if (quality < 0 || quality > 2) {
    ShowMessageBox(kMsgNoFileSelected, MB_ICONEXCLAMATION);
    return 0;
  }
  return DeliveredFile(kClips[quality], out);
}

int HelpFile(std::string& out) { return DeliveredFile(kHelpFile, out); }

int FileProductVersion(const std::string& path, std::string& out) {
  out.clear();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  // The file exists from here on, so a missing or unreadable version still returns 1, with `out`
  // left empty.
  if (size == 0) return 1;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return 1;
  WORD* translation = nullptr;
  UINT translationSize = 0;
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &translationSize) ||
      translationSize < 2 * sizeof(WORD)) {
    return 1;
  }
  // The first language and code page pair selects the string table: 0x0409 and 0x04B0 give
  // \StringFileInfo\040904b0\ProductVersion, 39 characters, which fits the buffer.
  char query[64] = {};
  std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1],
                "ProductVersion");
  char* value = nullptr;
  UINT valueSize = 0;
  if (VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&value), &valueSize) && value) {
    // `value` points into `block`, so the text is copied out; strnlen drops the terminating null
    // and stays within valueSize.
    out.assign(value, strnlen(value, valueSize));
  }
  return 1;
}

int LibraryVersion(std::string& out) {
  FileProductVersion(JoinPath(ModuleDir(), kLibraryFile, SystemLeadByte), out);
  return 1;
}

}  // namespace halvik::control
