// The tray application object: the single-instance guard, the hidden window and the
// message loop, which runs inside start-up so that everything ends in one place.
#pragma once

#include <windows.h>

#include <memory>

#include "shell/tollan/single_process_mutex.h"
#include "shell/tollan/wnd_hide.h"

class CTollanApp {
 public:
  // Runs the application to its end; the process's exit code. Another running copy, or
  // a window or library that could not start, ends it at once and silently.
  int Run(HINSTANCE instance);

 private:
  bool InitInstance(HINSTANCE instance);
  int MessageLoop();

  // Declared first, destroyed last: the name is released only after the window object
  // (and with it the library and the pipe server) has ended.
  QS_SinglProcessMutex instanceMutex_;
  std::unique_ptr<CWndHide> mainWindow_;
};
