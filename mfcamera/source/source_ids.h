// The class of the Media Foundation camera source. Windows loads the camera by this
// CLSID (the class factory hands out an IMFActivate for it), so it never changes once
// released.
#pragma once

#include <windows.h>

namespace halvik::mfcamera {

// {B3CE8326-1213-4814-9BD0-A1BBF0BB809B}
inline constexpr CLSID kCameraSourceClsid = {0xb3ce8326, 0x1213, 0x4814,
                                             {0x9b, 0xd0, 0xa1, 0xbb, 0xf0, 0xbb, 0x80, 0x9b}};
inline constexpr wchar_t kCameraSourceName[] = L"Halvik VirtualCam Media Source";

}  // namespace halvik::mfcamera
