// Export layer of PellamMF.dll: the COM server entry points of the Media Foundation
// camera source. The factory hands out an IMFActivate, as Windows expects of a camera
// class; the source itself is made by ActivateObject.
#include <windows.h>

#include "common/dshow/com_server.h"
#include "mfcamera/source/activate.h"
#include "mfcamera/source/registration.h"
#include "mfcamera/source/source_ids.h"

namespace {

HINSTANCE g_module = nullptr;

const halvik::dshow::FactoryTemplate kFactories[] = {
    {halvik::mfcamera::kCameraSourceName, &halvik::mfcamera::kCameraSourceClsid, &halvik::mfcamera::CActivate::Create},
};

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = module;
    DisableThreadLibraryCalls(module);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** result) {
  return halvik::dshow::GetClassObject(kFactories, sizeof kFactories / sizeof kFactories[0], clsid, iid, result);
}

STDAPI DllCanUnloadNow() { return halvik::dshow::CanUnloadNow(); }

STDAPI DllRegisterServer() { return halvik::mfcamera::RegisterCameraSource(g_module); }

STDAPI DllUnregisterServer() { return halvik::mfcamera::UnregisterCameraSource(); }

}  // extern "C"
