// Thin export layer of Merrow.dll: the initialisation check with its error box, and no
// exception ever leaves the library.
#include <windows.h>

#include "control/app/foreground.h"
#include "control/app/help.h"
#include "control/app/merrow_app.h"
#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/framework/dialog.h"

using halvik::control::CMerrowApp;
namespace control = halvik::control;

namespace {


// The Merrow_ functions pass their work as a lambda to Guarded, which turns a C++ exception into a
// return of 0, or to Initialised, which first checks the CMerrowApp instance and then hands it to
// the lambda. Those that use Guarded directly skip that check or make their own. A caller
// therefore can't tell from 0 alone whether a call failed or had 0 as its result.
template <typename Call>
int Guarded(Call call) {
  try {
    return call();
  } catch (...) {
    return 0;
  }
}

// For exports that need Merrow_Initialize first: error 10002 and 0 otherwise.
template <typename Call>
int Initialised(Call call) {
  // Instance() and the error box also run inside Guarded, so an exception from either becomes 0
  // too.
  return Guarded([&] {
    CMerrowApp& app = CMerrowApp::Instance();
    if (!app.Initialised()) {
      control::ShowErrorBox(control::kMsgNotInitialised, nullptr, control::kErrNotInitialised);
      return 0;
    }
    return call(app);
  });
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Dialog::Create takes its templates from LibraryInstance(), so the handle has to be stored
    // before a dialog is made.
    control::SetLibraryInstance(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

int __stdcall Merrow_Initialize(HWND owner) {
  return Guarded([&] { return CMerrowApp::Instance().Initialize(owner); });
}

int __stdcall Merrow_Finalize() {
  return Guarded([] { return CMerrowApp::Instance().Finalize(); });
}

// Both arguments are ignored (the shell passes 0 and the address of an integer).
int __stdcall Merrow_SetParam(int, int*) {
  return Initialised([](CMerrowApp& app) {
    app.ShowSettings();
    return 1;
  });
}

int __stdcall Merrow_SetForegroundWindow() {
  return Guarded([] {
    // A missing toolbar gives a silent 0 here, while Merrow_ShowToolBar reports it in a box.
    const HWND toolbar = CMerrowApp::Instance().Toolbar();
    return toolbar ? control::BringToForeground(toolbar) : 0;
  });
}

int __stdcall Merrow_ShowHelp(HWND) {
  return Guarded([] { return control::OpenHelpContents(); });
}

int __stdcall Merrow_VerInfo() {
  return Guarded([] {
    CMerrowApp::Instance().ShowVersion();
    return 1;
  });
}

int __stdcall Merrow_Wizrad(int) {
  return Initialised([](CMerrowApp& app) { return app.Wizard(); });
}

int __stdcall Merrow_SelectCapMethod() {
  return Initialised([](CMerrowApp& app) { return app.SelectCaptureMethod(); });
}

int __stdcall Merrow_ShowToolBar(int show) {
  return Initialised([&](CMerrowApp& app) {
    const HWND toolbar = app.Toolbar();
    if (!toolbar) {
      control::ShowErrorBox(control::kMsgUnexpected, nullptr, control::kErrShowToolbarNoApp);
      return 0;
    }
    ShowWindow(toolbar, show ? SW_SHOW : SW_HIDE);
    // Comes after ShowWindow, because a window that is still hidden can't usefully be brought to
    // the front.
    if (show) control::BringToForeground(toolbar);
    return 1;
  });
}

// 0 stands for a hidden toolbar as well as for a missing one; the error box marks the second case.
int __stdcall Merrow_IsShowToolBar() {
  return Initialised([](CMerrowApp& app) {
    const HWND toolbar = app.Toolbar();
    if (!toolbar) {
      control::ShowErrorBox(control::kMsgUnexpected, nullptr, control::kErrIsShowToolbarNoApp);
      return 0;
    }
    return IsWindowVisible(toolbar) ? 1 : 0;
  });
}

int __stdcall Merrow_SelectProfile() {
  return Initialised([](CMerrowApp& app) {
    app.SelectProfile();
    return 1;
  });
}

int __stdcall Merrow_EditProfile() {
  return Initialised([](CMerrowApp& app) {
    app.EditProfile();
    return 1;
  });
}

int __stdcall Merrow_OpenProfile(int open) {
  return Initialised([&](CMerrowApp& app) {
    app.OpenProfile(open);
    return 1;
  });
}

int __stdcall Merrow_CaptureExecute(int command) {
  return Initialised([&](CMerrowApp& app) {
    switch (command) {
      case 1:
      case 2:
      case 3:
        return app.Main().Execute(command);
      case 4:
        return app.Main().StopOrPlay();
      case 5:
        return app.Main().PlayPause();
      // An unknown command, such as 0 or 6, returns 0 without a box.
      default:
        return 0;
    }
  });
}

int __stdcall Merrow_GetCaptureState() {
  return Guarded([] { return static_cast<int>(CMerrowApp::Instance().Main().CaptureState()); });
}

int __stdcall Merrow_GetState() {
  return Guarded([] {
    CMerrowApp& app = CMerrowApp::Instance();
    if (!app.Initialised()) {
      control::ShowErrorBox(control::kMsgNotInitialised, nullptr, control::kErrNotInitialised);
      // Initialised would return 0 here, but this export still reports the lowest bit of the
      // state: 0x5 gives 1 and 0x4 gives 0.
      return app.State() & 0x1;
    }
    return app.State();
  });
}

// On 1 the message is consumed, and the host must neither translate nor dispatch it. The list of
// dialogs is kept per thread, so the call has to come from the thread that created them. A null
// message gives 0.
int __stdcall Merrow_FilterDllMsg(MSG* message) {
  return Guarded([&] { return halvik::ui::PreTranslateMessage(message) ? 1 : 0; });
}

int __stdcall Merrow_GetMenuState() {
  return Guarded([] { return static_cast<int>(CMerrowApp::Instance().Main().MenuState()); });
}

}  // extern "C"
