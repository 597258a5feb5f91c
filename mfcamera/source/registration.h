// The camera source's COM registration. Machine-wide, because the service that runs
// Windows' cameras reads only the machine's classes, never a user's.
#pragma once

#include <windows.h>

namespace halvik::mfcamera {

// HKLM\Software\Classes\CLSID\{clsid}: the class name, and InprocServer32 with the path
// of `module` and ThreadingModel "Both". A failure removes what was written.
HRESULT RegisterCameraSource(HMODULE module);
// Removes that key with its subkeys; S_OK when it was not there.
HRESULT UnregisterCameraSource();

}  // namespace halvik::mfcamera
