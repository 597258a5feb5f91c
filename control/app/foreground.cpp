/*
 * Tries the foreground switch as a best effort: every path returns 1, so a caller cannot tell
 * whether it happened.
 */
#include "control/app/foreground.h"

#include "common/win/owners.h"

namespace halvik::control {

int BringToForeground(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  // Auto-reset and created signalled: the first caller passes and closes the gate for the others
  // until SetEvent reopens it. An event that already exists keeps its state.
  UniqueHandle gate(CreateEventA(nullptr, FALSE, TRUE, kForegroundEventName));
  if (GetForegroundWindow() == window || !gate) return 1;
  if (WaitForSingleObject(gate.Get(), 2000) != WAIT_OBJECT_0) return 1;
  const DWORD ours = GetWindowThreadProcessId(window, nullptr);
  const DWORD theirs = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const bool attached = theirs != 0 && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
  SetForegroundWindow(window);
  if (attached) AttachThreadInput(ours, theirs, FALSE);
  SetEvent(gate.Get());
  return 1;
}

}  // namespace halvik::control
