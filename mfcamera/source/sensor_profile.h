// The sensor-profile collection of the camera's source attributes: Windows' camera
// pipeline expects one, holding the legacy profile, which is what applications that know
// nothing of profiles get. Its functions live in mfsensorgroup.dll, looked up at run
// time; where they are missing (Windows 10 before them, Wine) the source goes without.
#pragma once

#include <windows.h>
#include <mfobjects.h>

namespace halvik::mfcamera {

// Sets the collection on `attributes` with the functions of `sensorGroup`: S_OK, the
// failing call's HRESULT, or E_NOTIMPL when the library lacks the functions.
HRESULT AddLegacyProfile(IMFAttributes* attributes, HMODULE sensorGroup);

// The same with the system's mfsensorgroup.dll, which stays loaded from then on (the
// collection's code is in it). Whether it worked changes nothing for the source.
void AddSensorProfiles(IMFAttributes* attributes);

}  // namespace halvik::mfcamera
