/*
 * Finds the slot through which a loaded module calls an imported function and swaps the pointer
 * held there. The constructor looks the slot up, saves the old pointer and then writes the
 * replacement; the destructor writes the saved pointer back. The slot lies inside the module's own
 * image, so the module must stay loaded while the hook lives.
 */
#include "tests/support/import_hook.h"

#include <cstring>

namespace halvik::test {
namespace {

template <typename T>
T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

// The import address table entry of `function` from `dll` in `module`, or null.
void** FindSlot(HMODULE module, const char* dll, const char* function) {
  if (!module) return nullptr;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = At<IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); entry->Name; ++entry) {
    if (lstrcmpiA(At<char>(module, entry->Name), dll) != 0) continue;
    const DWORD namesAt = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
    auto* names = At<IMAGE_THUNK_DATA>(module, namesAt);
    auto* slots = At<IMAGE_THUNK_DATA>(module, entry->FirstThunk);
    // Names and slots run in parallel, so both pointers advance together, also past imports by
    // ordinal, which have no name to compare.
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = At<IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(names->u1.AddressOfData));
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
        return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
  }
  return nullptr;
}

void Write(void** slot, void* value) {
  DWORD previous = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous)) return;
  *slot = value;
  // Even here the call needs a place to store the old protection; it fails on null.
  VirtualProtect(slot, sizeof *slot, previous, &previous);
}

}  // namespace

ImportHook::ImportHook(HMODULE module, const char* dll, const char* function, void* replacement)
    : slot_(FindSlot(module, dll, function)) {
  if (!slot_) return;
  original_ = *slot_;
  Write(slot_, replacement);
}

// Hooks on the same slot must end in reverse order: the later one saved the earlier one's
// replacement as its original.
ImportHook::~ImportHook() {
  if (slot_) Write(slot_, original_);
}

}  // namespace halvik::test
