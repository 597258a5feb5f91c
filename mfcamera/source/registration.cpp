/*
 * Writes and deletes the registry tree through which COM finds the DLL of the camera source.
 * Registering gets the module's path first, then writes the keys, and deletes the tree again if a
 * write fails. Both directions build the key name with ClassKeyName, so they act on the same tree.
 */
#include "mfcamera/source/registration.h"

#include <objbase.h>

#include <cwchar>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "mfcamera/source/source_ids.h"

namespace halvik::mfcamera {
namespace {

std::wstring ClassKeyName() {
  // The braced GUID text takes 38 characters and a terminator, so 64 is ample.
  wchar_t text[64] = {};
  StringFromGUID2(kCameraSourceClsid, text, 64);
  return std::wstring(L"Software\\Classes\\CLSID\\") + text;
}

LONG SetString(HKEY key, const wchar_t* name, const wchar_t* value) {
  // The registry wants the size in bytes with the terminator included: "Both" is 5 wide
  // characters, 10 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
}

// The module's full path, however long; empty on failure.
std::wstring ModulePath(HMODULE module) {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller length proves that the path
    // is complete.
    if (length < path.size()) return std::wstring(path.data(), length);
    // Doubling from 260 gives 520, 1040 and so on up to 33280, where the search ends.
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);  // truncated: try a larger buffer
  }
}

LONG WriteClassKeys(const std::wstring& keyName, const std::wstring& modulePath) {
  UniqueRegKey key;
  LONG error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                               nullptr);
  // A null value name sets the key's default value. From here on the first error skips all later
  // steps and is what the caller gets.
  if (error == ERROR_SUCCESS) error = SetString(key.Get(), nullptr, kCameraSourceName);
  UniqueRegKey server;
  if (error == ERROR_SUCCESS)
    error = RegCreateKeyExW(key.Get(), L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, server.Put(), nullptr);
  if (error == ERROR_SUCCESS) error = SetString(server.Get(), nullptr, modulePath.c_str());
  if (error == ERROR_SUCCESS) error = SetString(server.Get(), L"ThreadingModel", L"Both");
  return error;
}

}  // namespace

HRESULT RegisterCameraSource(HMODULE module) {
  const std::wstring path = ModulePath(module);
  if (path.empty()) return E_FAIL;
  const std::wstring keyName = ClassKeyName();
  const LONG error = WriteClassKeys(keyName, path);
  if (error == ERROR_SUCCESS) return S_OK;
  // The delete's own result is ignored, so the caller learns why the write failed.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, keyName.c_str());
  return HRESULT_FROM_WIN32(error);
}

HRESULT UnregisterCameraSource() {
  const LONG error = RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKeyName().c_str());
  if (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) return S_OK;
  return HRESULT_FROM_WIN32(error);
}

}  // namespace halvik::mfcamera
