// Files the library's tests put in place or read back: the settings file the library
// writes at its end and reads at its start, and whole files of bytes.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>
#include <string>

namespace halvik::test {

// <AppData>\Halvik\Tollan\CapProfDataApp.cpf
inline std::string AppSettingsPath() {
  char appData[MAX_PATH] = {};
  SHGetSpecialFolderPathA(GetDesktopWindow(), appData, CSIDL_APPDATA, FALSE);
  return std::string(appData) + "\\Halvik\\Tollan\\CapProfDataApp.cpf";
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `bytes` as the whole file, making its folders first.
inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  SHCreateDirectoryExA(nullptr, path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace halvik::test
