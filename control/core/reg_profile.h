// The per-user registry profile of an application, the key
// HKEY_CURRENT_USER\Software\<maker>\<application>: each section a subkey and each key
// a value, integers as REG_DWORD and texts as REG_SZ. A missing or unreadable value reads as the caller's default.
#pragma once

#include <string>
#include <utility>

namespace halvik::control {

class RegistryProfile {
 public:
  RegistryProfile(std::string maker, std::string application)
      : maker_(std::move(maker)), application_(std::move(application)) {}

  int GetInt(const char* section, const char* key, int defaultValue) const;
  std::string GetString(const char* section, const char* key, const char* defaultValue = "") const;
  bool WriteInt(const char* section, const char* key, int value) const;
  bool WriteString(const char* section, const char* key, const std::string& value) const;

  // "Software\<maker>\<application>"
  std::string KeyPath() const;

 private:
  std::string maker_;
  std::string application_;
};

// The control library's own profile: HKEY_CURRENT_USER\Software\Halvik\Merrow.
const RegistryProfile& LibraryProfile();

// "Main Data" values of the library's profile.
inline constexpr const char* kMainDataSection = "Main Data";
inline constexpr const char* kStartExecWizardKey = "StartExecWizard";
inline constexpr const char* kCapBackImageShowKey = "CapBackImage Show";
inline constexpr const char* kCapBackImageKey = "CapBackImage";

}  // namespace halvik::control
