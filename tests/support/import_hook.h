// Puts a test's own function in place of one function a loaded module imports, for the
// hook's lifetime, by rewriting that module's import address table. Tests use it to see
// calls the code under test makes to the system (how often it loads a bitmap) and to
// play a rule of Windows that Wine does not keep (a selected bitmap cannot be deleted).
#pragma once

#include <windows.h>

namespace halvik::test {

class ImportHook {
 public:
  // `dll` is matched without regard to case ("gdi32.dll"); `function` by its exact name.
  ImportHook(HMODULE module, const char* dll, const char* function, void* replacement);
  ~ImportHook();
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;

  // False when the module does not import the function by name.
  bool Installed() const { return slot_ != nullptr; }
  // The function the module called before, for the replacement to pass calls on to.
  template <typename Function>
  Function Original() const {
    return reinterpret_cast<Function>(original_);
  }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace halvik::test
