#include "camera/core/logo_resource.h"

namespace halvik::camera {

LogoTile LoadLogoTile(HINSTANCE module) {
  HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(kLogoResource), MAKEINTRESOURCEA(2)) : nullptr;
  if (!found) return {};
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
  const void* bits = loaded ? LockResource(loaded) : nullptr;
  return bits ? ParseLogoTile(bits, size) : LogoTile{};
}

HINSTANCE ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module)) return nullptr;
  return module;
}

}  // namespace halvik::camera
