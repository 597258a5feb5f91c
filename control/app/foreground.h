// Bringing a window of the library to the foreground even when another process owns the
// foreground: restore it, then, serialised between callers by a named event, attach this
// thread's input to the foreground window's thread for the switch.
#pragma once

#include <windows.h>

namespace halvik::control {

inline constexpr const char* kForegroundEventName = "SetForegroundWindowSP &&**";

// Always 1.
int BringToForeground(HWND window);

}  // namespace halvik::control
