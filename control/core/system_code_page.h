// The lead-byte rule of the system code page, for the plain-text path helpers: the
// library's paths are ANSI text in that code page (Shift-JIS on a Japanese system).
#pragma once

#include <windows.h>

namespace halvik::control {

inline bool SystemLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace halvik::control
