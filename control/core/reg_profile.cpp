/*
 * Reads and writes single values below one application's key in HKEY_CURRENT_USER. The four
 * accessors each build the key path, open the section through one shared helper, do their query or
 * write and let the owning handle go on return, so no open key or cached value is carried from
 * call to call. Reads turn a failure into the caller's default, while writes report it as false.
 */
#include "control/core/reg_profile.h"

#include <windows.h>

#include <vector>

#include "common/win/owners.h"

namespace halvik::control {
namespace {

// Opening for reading creates nothing, so asking for a setting leaves the registry as it was; the
// create branch also makes missing parent keys. Callers test the returned handle instead of an
// error code, and a null or empty section gives them an empty one.
UniqueRegKey OpenSection(const std::string& keyPath, const char* section, bool create) {
  UniqueRegKey key;
  if (!section || !*section) return key;
  const std::string path = keyPath + "\\" + section;
  if (create) {
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Put(),
                    nullptr);
  } else {
    RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Put());
  }
  return key;
}

}  // namespace

std::string RegistryProfile::KeyPath() const { return "Software\\" + maker_ + "\\" + application_; }

int RegistryProfile::GetInt(const char* section, const char* key, int defaultValue) const {
  const UniqueRegKey sectionKey = OpenSection(KeyPath(), section, false);
  if (!sectionKey || !key) return defaultValue;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  // Success alone is not enough: the text "5" with its terminator is two bytes, fits in the DWORD
  // and would be read without error.
  if (RegQueryValueExA(sectionKey.Get(), key, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return defaultValue;
  }
  return static_cast<int>(value);
}

std::string RegistryProfile::GetString(const char* section, const char* key, const char* defaultValue) const {
  const std::string fallback = defaultValue ? defaultValue : "";
  const UniqueRegKey sectionKey = OpenSection(KeyPath(), section, false);
  if (!sectionKey || !key) return fallback;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(sectionKey.Get(), key, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return fallback;
  }
  // The extra zero byte is not offered to the second query, so "abc" stored as three bytes without
  // a terminator still ends.
  std::vector<char> text(size + 1, '\0');
  if (RegQueryValueExA(sectionKey.Get(), key, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS) {
    return fallback;
  }
  return std::string(text.data());  // stops at the terminator, which a value may lack
}

bool RegistryProfile::WriteInt(const char* section, const char* key, int value) const {
  const UniqueRegKey sectionKey = OpenSection(KeyPath(), section, true);
  if (!sectionKey || !key) return false;
  const DWORD data = static_cast<DWORD>(value);
  return RegSetValueExA(sectionKey.Get(), key, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
         ERROR_SUCCESS;
}

bool RegistryProfile::WriteString(const char* section, const char* key, const std::string& value) const {
  const UniqueRegKey sectionKey = OpenSection(KeyPath(), section, true);
  if (!sectionKey || !key) return false;
  // The size counts the terminator: "abc" is stored as 4 bytes.
  return RegSetValueExA(sectionKey.Get(), key, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

const RegistryProfile& LibraryProfile() {
  static const RegistryProfile profile("Halvik", "Merrow");
  return profile;
}

}  // namespace halvik::control
