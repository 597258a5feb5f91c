// The no-signal tile as both cameras carry it: bitmap resource 102 of the camera's own
// module, drawn at build time (camera/tile). The DirectShow filter and the Media
// Foundation source find it here, read it with ParseLogoTile and draw it with
// DrawLogoTile, so the two show the same picture.
#pragma once

#include <windows.h>

#include "camera/core/frame_copy.h"

namespace halvik::camera {

inline constexpr int kLogoResource = 102;

// The tile of `module`; empty when the module carries none or it is not a 24-bit
// bitmap the parser takes. The rows stay valid while the module is loaded.
LogoTile LoadLogoTile(HINSTANCE module);

// The module whose code holds `address`: the DLL that carries a resource, whichever
// name it was loaded by.
HINSTANCE ModuleOfAddress(const void* address);

}  // namespace halvik::camera
