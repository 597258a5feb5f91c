// Merrow.dll as the shell uses it: loaded beside the test, every export found by its
// ordinal, and a hidden owner window like the shell's.
#pragma once

#include <windows.h>

#include "common/win/owners.h"

namespace halvik::test {

// The pointers stay null until Load has filled them, so call nothing before it has returned true.
// The module is never freed here and stays loaded until the process ends.
struct MerrowDll {
  using NoArg = int(__stdcall*)();
  using WindowArg = int(__stdcall*)(HWND);
  using IntArg = int(__stdcall*)(int);
  using MsgArg = int(__stdcall*)(MSG*);
  using SetParamArgs = int(__stdcall*)(int, int*);

  HMODULE module = nullptr;
  WindowArg Initialize = nullptr;     // @2
  NoArg Finalize = nullptr;           // @3
  SetParamArgs SetParam = nullptr;    // @4
  NoArg SetForegroundWindow = nullptr;  // @5
  NoArg VerInfo = nullptr;            // @6
  WindowArg ShowHelp = nullptr;       // @7
  IntArg Wizrad = nullptr;            // @8
  IntArg ShowToolBar = nullptr;       // @9
  NoArg IsShowToolBar = nullptr;      // @10
  NoArg SelectProfile = nullptr;      // @11
  NoArg EditProfile = nullptr;        // @12
  IntArg OpenProfile = nullptr;       // @13
  IntArg CaptureExecute = nullptr;    // @14
  NoArg GetCaptureState = nullptr;    // @15
  NoArg GetState = nullptr;           // @16
  NoArg SelectCapMethod = nullptr;    // @17
  MsgArg FilterDllMsg = nullptr;      // @18
  NoArg GetMenuState = nullptr;       // @19

  // Succeeds only if the DLL loads and all eighteen ordinals, 2 to 19, are found. After a failure
  // some pointers may be set and others null.
  bool Load() {
    module = LoadLibraryA("Merrow.dll");
    if (!module) return false;
    auto at = [this](int ordinal) {
      // MAKEINTRESOURCEA packs the number into the name argument, which makes GetProcAddress
      // search by ordinal. The void pointer lets one lambda serve all five signatures.
      return reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
    };
    Initialize = reinterpret_cast<WindowArg>(at(2));
    Finalize = reinterpret_cast<NoArg>(at(3));
    SetParam = reinterpret_cast<SetParamArgs>(at(4));
    SetForegroundWindow = reinterpret_cast<NoArg>(at(5));
    VerInfo = reinterpret_cast<NoArg>(at(6));
    ShowHelp = reinterpret_cast<WindowArg>(at(7));
    Wizrad = reinterpret_cast<IntArg>(at(8));
    ShowToolBar = reinterpret_cast<IntArg>(at(9));
    IsShowToolBar = reinterpret_cast<NoArg>(at(10));
    SelectProfile = reinterpret_cast<NoArg>(at(11));
    EditProfile = reinterpret_cast<NoArg>(at(12));
    OpenProfile = reinterpret_cast<IntArg>(at(13));
    CaptureExecute = reinterpret_cast<IntArg>(at(14));
    GetCaptureState = reinterpret_cast<NoArg>(at(15));
    GetState = reinterpret_cast<NoArg>(at(16));
    SelectCapMethod = reinterpret_cast<NoArg>(at(17));
    FilterDllMsg = reinterpret_cast<MsgArg>(at(18));
    GetMenuState = reinterpret_cast<NoArg>(at(19));
    // An ordinal that is not exported gives null; checking here turns a later crash in some test
    // into a plain load failure.
    return Initialize && Finalize && SetParam && SetForegroundWindow && VerInfo && ShowHelp && ShowToolBar &&
           IsShowToolBar && SelectProfile && EditProfile && OpenProfile && CaptureExecute && GetCaptureState &&
           GetState && FilterDllMsg && GetMenuState && Wizrad && SelectCapMethod;
  }
};

// The playback toolbar of this process: the window with the play button and the seek bar.
inline BOOL CALLBACK TakeOwnToolbar(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // TRUE tells EnumWindows to go on. The process check keeps out a toolbar that belongs to another
  // running program.
  if (pid != GetCurrentProcessId() || !GetDlgItem(window, 3018) || !GetDlgItem(window, 3023)) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

inline HWND FindToolbar() {
  // Stays null when no window matches, and that is what the caller gets. EnumWindows visits
  // top-level windows, not children.
  HWND found = nullptr;
  EnumWindows(TakeOwnToolbar, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The shell's hidden window: never shown, owner of the toolbar.
inline HWND CreateHiddenOwner() {
  // STATIC is a system class, so nothing has to be registered, and without WS_VISIBLE the window
  // does not appear.
  return CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Runs the thread's messages through the library's pre-translation, as the shell's loop
// does, until `done` or the time is up.
template <typename Done>
bool PumpUntil(const MerrowDll& dll, Done done, DWORD timeoutMs = 10000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start > timeoutMs) return false;
    MSG message;
    // The queue is emptied before waiting, because MsgWaitForMultipleObjects does not wake for
    // messages that an earlier peek has already seen.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A nonzero answer means the library has handled the message; dispatching it as well would
      // process it twice.
      if (!dll.FilterDllMsg(&message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    // Wakes after 20 ms even without messages, so a condition that changes on another thread is
    // still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

}  // namespace halvik::test
