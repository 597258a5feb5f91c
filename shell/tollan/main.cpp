// Tollan.exe: the tray application of the virtual camera.
#include <windows.h>

#include "shell/tollan/tollan_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    CTollanApp app;
    return app.Run(instance);
  } catch (...) {
    return 1;
  }
}
