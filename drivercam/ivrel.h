// Ivrel: the driver camera library. A stand-alone alternative to the frame sender that
// finds the kernel-mode camera of the driver "Quorvex", sets its format and writes frames
// to it through kernel-streaming property requests. The handle is the device's
// ordinary file handle; every other result is an HRESULT. The library keeps no state.
#pragma once

#include <windows.h>

#include "drivercam/driver_cam_format.h"

extern "C" {

// The opened camera device, or null when there is none or it cannot be opened.
HANDLE IVRA_Initialize();
// S_OK when closed; S_FALSE (1) for a null handle; E_HANDLE for INVALID_HANDLE_VALUE; the
// converted error when closing fails.
HRESULT IVRA_UnInitialize(HANDLE handle);
// S_OK, E_FAIL for a format reply of the wrong size, or the converted error. A null handle
// gives E_HANDLE, a null format E_POINTER, fps <= 0 E_INVALIDARG; then nothing is sent.
HRESULT IVRA_SetFormat(HANDLE handle, const halvik::DriverCamFormat* format);
// Sends the frame with 88 bytes of frame information, both as the driver expects them.
// S_OK or the converted error; E_HANDLE or E_POINTER for a null argument, nothing sent.
HRESULT IVRA_SetData(HANDLE handle, const void* info, void* data, unsigned int size);

}  // extern "C"
