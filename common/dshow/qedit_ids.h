// Class identifiers of the system's Sample Grabber and Null Renderer, which the
// toolchain's headers declare no identifiers for.
#pragma once

#include <windows.h>

namespace halvik::dshow {

inline constexpr CLSID kClsidSampleGrabber = {0xc1f400a0, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
inline constexpr CLSID kClsidNullRenderer = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};

}  // namespace halvik::dshow
