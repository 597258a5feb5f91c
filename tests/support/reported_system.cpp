#include "tests/support/reported_system.h"

#include <cstring>
#include <string>

#include "common/win/owners.h"

namespace halvik::test {
namespace {

constexpr char kTollanWineKey[] = "Software\\Wine\\AppDefaults\\Tollan.exe";
constexpr char kWineKey[] = "Software\\Wine";
constexpr char kNtVersionKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr char kProductKey[] = "System\\CurrentControlSet\\Control\\ProductOptions";

}  // namespace

bool SetText(HKEY root, const char* path, const char* name, const char* text) {
  UniqueRegKey key;
  return RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) == ERROR_SUCCESS &&
         RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

bool SetNumber(HKEY root, const char* path, const char* name, DWORD number) {
  UniqueRegKey key;
  return RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) == ERROR_SUCCESS &&
         RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number) ==
             ERROR_SUCCESS;
}

SavedValue::SavedValue(HKEY root, const char* path, const char* name) : root_(root), path_(path), name_(name) {
  UniqueRegKey key;
  if (RegOpenKeyExA(root_, path_, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return;
  DWORD size = 0;
  if (RegQueryValueExA(key.Get(), name_, nullptr, &type_, nullptr, &size) != ERROR_SUCCESS) return;
  data_.resize(size);
  existed_ = RegQueryValueExA(key.Get(), name_, nullptr, &type_, data_.data(), &size) == ERROR_SUCCESS;
}

SavedValue::~SavedValue() {
  UniqueRegKey key;
  if (RegCreateKeyExA(root_, path_, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr) != ERROR_SUCCESS) return;
  if (existed_) {
    RegSetValueExA(key.Get(), name_, 0, type_, data_.data(), static_cast<DWORD>(data_.size()));
  } else {
    RegDeleteValueA(key.Get(), name_);
  }
}

ReportedSystem::ReportedSystem(const Record& record)
    : wineVersion_(HKEY_CURRENT_USER, kWineKey, "Version"),
      values_{{HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentMajorVersionNumber"},
              {HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentMinorVersionNumber"},
              {HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentVersion"},
              {HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentBuild"},
              {HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentBuildNumber"},
              {HKEY_LOCAL_MACHINE, kNtVersionKey, "CSDVersion"},
              {HKEY_LOCAL_MACHINE, kProductKey, "ProductType"}} {
  if (record.wineName) {
    ok_ = SetText(HKEY_CURRENT_USER, kTollanWineKey, "Version", record.wineName);
    return;
  }
  RegDeleteKeyValueA(HKEY_CURRENT_USER, kWineKey, "Version");
  const std::string build = std::to_string(record.build);
  ok_ = SetNumber(HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentMajorVersionNumber", record.major) &&
        SetNumber(HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentMinorVersionNumber", record.minor) &&
        SetText(HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentVersion", "10.0") &&
        SetText(HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentBuild", build.c_str()) &&
        SetText(HKEY_LOCAL_MACHINE, kNtVersionKey, "CurrentBuildNumber", build.c_str()) &&
        SetText(HKEY_LOCAL_MACHINE, kNtVersionKey, "CSDVersion", "") &&
        SetText(HKEY_LOCAL_MACHINE, kProductKey, "ProductType", "WinNT");
}

ReportedSystem::~ReportedSystem() { RegDeleteKeyA(HKEY_CURRENT_USER, kTollanWineKey); }

}  // namespace halvik::test
