// A stand-in for the shell in its own process: loads Merrow.dll, starts it with a hidden
// owner window, and ends it. Its exit code is the capture-state word seen after start.
#include <windows.h>

#include "control/tests/merrow_dll.h"

int main() {
  halvik::test::MerrowDll dll;
  if (!dll.Load()) return -1;
  const HWND owner = halvik::test::CreateHiddenOwner();
  if (!dll.Initialize(owner)) return -2;
  const int state = dll.GetCaptureState();
  dll.Finalize();
  DestroyWindow(owner);
  return state;
}
