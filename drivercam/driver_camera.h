// Ivrel's logic over the system seam: finding the device of the driver "Quorvex" among the
// present capture interfaces, opening and closing it, and the two property requests that
// set its format and hand it a frame. Each function is one export's behaviour;
// the export layer only supplies the real system. No state is kept between calls.
#pragma once

#include <cstddef>

#include "drivercam/device_system.h"
#include "drivercam/driver_cam_format.h"

namespace halvik {

// The device path buffer: 260 characters and a terminator.
inline constexpr std::size_t kDevicePathChars = MAX_PATH + 1;
// The buffer the service name is read into, in bytes.
inline constexpr DWORD kServiceNameBytes = MAX_PATH;
// The service name of the driver's devices; compared case-sensitively.
inline constexpr wchar_t kDriverServiceName[] = L"Quorvex";

// Writes the path of the first present capture interface whose device runs the service
// "Quorvex" into path (zero-filled by the caller). Any failing SetupAPI step ends the search
// with false; only another service name moves on to the next interface. A path longer than
// the buffer is refused: false, and path is left untouched.
bool FindDevicePath(IDeviceSystem& system, wchar_t (&path)[kDevicePathChars]);

// IVRA_Initialize: the opened device, or null.
HANDLE OpenDriverCamera(IDeviceSystem& system);
// IVRA_UnInitialize: S_FALSE for a null handle, else S_OK or the converted error.
HRESULT CloseDriverCamera(IDeviceSystem& system, HANDLE device);
// IVRA_SetFormat: reads the driver's data range, writes the format into it and sets it.
HRESULT SetDriverCameraFormat(IDeviceSystem& system, HANDLE device, const DriverCamFormat* format);
// IVRA_SetData: the frame request with the caller's 88 bytes of information; the frame is
// the request's output buffer.
HRESULT SetDriverCameraData(IDeviceSystem& system, HANDLE device, const void* info, void* data, DWORD size);

}  // namespace halvik
