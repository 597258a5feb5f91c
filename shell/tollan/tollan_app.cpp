#include "shell/tollan/tollan_app.h"

#include <commctrl.h>

#include <clocale>

#include "common/trace.h"
#include "common/win/clock.h"
#include "shell/tollan/merrow_api.h"

namespace {

std::string MutexNameForThisSystem() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&version);
#pragma GCC diagnostic pop
  return halvik::tollan::InstanceMutexName(version.dwPlatformId, version.dwMajorVersion);
}

}  // namespace

int CTollanApp::Run(HINSTANCE instance) {
  if (!InitInstance(instance)) return 0;
  const int code = MessageLoop();
  // Deleting the window object finalises the library (unless the end of the session
  // already did), destroys the window, then stops the pipe server; the mutex goes with
  // this object.
  mainWindow_.reset();
  return code;
}

bool CTollanApp::InitInstance(HINSTANCE instance) {
  // A tray application's windows are hidden, and Windows 11 then ignores the 1 ms timer
  // its capture and preview rely on, unless the process opts out once at its start.
  halvik::Trace("SetProcessInformation(ProcessPowerThrottling) -> %d",
                halvik::KeepTimerResolutionWhenHidden() ? 1 : 0);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  std::setlocale(LC_ALL, "japanese");

  // Another copy is running: it is left exactly as it is.
  instanceMutex_.SetActivate(false);
  if (!instanceMutex_.Acquire(MutexNameForThisSystem().c_str())) return false;

  mainWindow_ = std::make_unique<CWndHide>();
  if (!mainWindow_->Create(instance)) {
    mainWindow_.reset();
    return false;
  }
  return true;
}

int CTollanApp::MessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The shell has no accelerators of its own; the library's pre-translation (its
    // dialogs' keys, the toolbar's tips) sees every queued message first.
    if (Merrow_FilterDllMsg(&message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
