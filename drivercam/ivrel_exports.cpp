// Thin export layer of Ivrel.dll: each export hands the real system to the core. The
// system object has no state, so none is kept between calls.
#include "drivercam/driver_camera.h"
#include "drivercam/ivrel.h"
#include "drivercam/win32_device_system.h"

using halvik::CWin32DeviceSystem;

extern "C" {

HANDLE IVRA_Initialize() {
  CWin32DeviceSystem system;
  return halvik::OpenDriverCamera(system);
}

HRESULT IVRA_UnInitialize(HANDLE handle) {
  CWin32DeviceSystem system;
  return halvik::CloseDriverCamera(system, handle);
}

HRESULT IVRA_SetFormat(HANDLE handle, const halvik::DriverCamFormat* format) {
  CWin32DeviceSystem system;
  return halvik::SetDriverCameraFormat(system, handle, format);
}

HRESULT IVRA_SetData(HANDLE handle, const void* info, void* data, unsigned int size) {
  CWin32DeviceSystem system;
  return halvik::SetDriverCameraData(system, handle, info, data, size);
}

}  // extern "C"
