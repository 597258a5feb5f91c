// The format record a caller hands to IVRA_SetFormat: five 32-bit integers in
// this order. Plain data, the same on every architecture and in the native build.
#pragma once

#include <cstdint>

namespace halvik {

struct DriverCamFormat {
  std::int32_t width;      // frame width in pixels
  std::int32_t height;     // frame height in pixels
  std::int32_t fps;        // frames per second; must be positive
  std::int32_t maxWidth;   // largest width the camera may offer; 0 = keep the driver's value
  std::int32_t maxHeight;  // largest height the camera may offer; 0 = keep the driver's value
};
static_assert(sizeof(DriverCamFormat) == 20);

}  // namespace halvik
