// Files the library's tests put in place or read back: the settings file the library
// writes at its end and reads at its start, whole files of bytes, the user's still image
// and how the library's boxes show a text.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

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

// An 8 x 8 bitmap of one colour, `name` in the temporary folder; its path.
inline std::string WriteStillImage(const std::string& name, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  const std::uint32_t pixels = 8 * 8 * 3, size = 54 + pixels;
  std::string file(size, '\0');
  auto put = [&file](size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, 8, 4), put(22, 8, 4), put(26, 1, 2), put(28, 24, 2);
  put(34, pixels, 4);
  for (std::uint32_t i = 0; i < 64; ++i) put(54 + i * 3, blue | green << 8 | static_cast<std::uint32_t>(red) << 16, 3);
  const std::string path = TempFilePath(name);
  WriteWholeFile(path, file);
  return path;
}

// A UTF-8 text in the process's code page, as the library's boxes show it.
inline std::string Acp(const std::string& utf8) {
  wchar_t wide[1024] = {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide, 1024);
  char text[2048] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, length, text, sizeof text, nullptr, nullptr);
  return text;
}

// The library's own settings in the registry, and one string value of them as stored.
inline constexpr char kMainDataKey[] = "Software\\Halvik\\Merrow\\Main Data";
inline std::string MainDataString(const char* name) {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, kMainDataKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return "<missing>";
  }
  return value;
}

// Stores `image` as the still image the library shows, with its box checked.
inline bool WriteStillImageSetting(const std::string& image) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kMainDataKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != 0) {
    return false;
  }
  const DWORD show = 1;
  RegSetValueExA(key, "CapBackImage Show", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&show), sizeof show);
  RegSetValueExA(key, "CapBackImage", 0, REG_SZ, reinterpret_cast<const BYTE*>(image.c_str()),
                 static_cast<DWORD>(image.size() + 1));
  RegCloseKey(key);
  return true;
}

}  // namespace halvik::test
