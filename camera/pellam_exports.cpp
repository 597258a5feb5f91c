// Export layer of Pellam.ax: the COM server entry points over the camera's factory list.
#include <windows.h>

#include "camera/core/dovo.h"
#include "camera/core/video_data.h"
#include "common/dshow/com_server.h"

namespace {
// Stored at process attach, so it is set before the loader lets a caller reach the registration
// exports that pass it on.
HINSTANCE g_module = nullptr;
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = module;
    halvik::camera::SetResourceModule(module);
    // Nothing here is done per thread, so the receiver threads can start and end without a call
    // into DllMain.
    DisableThreadLibraryCalls(module);
  }
  // Detach needs no work; FALSE at attach would make the load fail.
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** result) {
  return halvik::dshow::GetClassObject(halvik::camera::kFactoryTemplates, halvik::camera::kFactoryTemplateCount,
                                       clsid, iid, result);
}

STDAPI DllCanUnloadNow() { return halvik::dshow::CanUnloadNow(); }

STDAPI DllRegisterServer() { return halvik::camera::RegisterCameraFilter(g_module, true); }

STDAPI DllUnregisterServer() { return halvik::camera::RegisterCameraFilter(g_module, false); }

}  // extern "C"
