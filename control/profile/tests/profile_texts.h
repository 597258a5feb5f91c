// Profile texts the tests compare against, written out byte for byte.
#pragma once

#include <string>

namespace halvik::control::test {

// The default profile name of the Japanese user interface in Shift-JIS.
inline constexpr const char* kDefaultNameSjis = "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67";

// The file of the default setting (whole screen of this size, 640 x 480 at 24 fps) named
// with the default name: every line ends with CRLF, every section with an empty line.
inline std::string DefaultProfileBytes(int screenWidth, int screenHeight) {
  return "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=24\r\nVideo_Height=480\r\nVideo_Width=640\r\n\r\n"
         "[ProfCapUser]\r\nProfComment=\r\nProfName=" + std::string(kDefaultNameSjis) + "\r\nVer=1\r\n\r\n"
         "[SRCINFO]\r\nType=2\r\nVer=1\r\n\r\n"
         "[SRCINFO_DESKTOP_RECT]\r\nbottom=" + std::to_string(screenHeight) + "\r\nleft=0\r\nright=" +
         std::to_string(screenWidth) + "\r\ntop=0\r\n\r\n";
}

}  // namespace halvik::control::test
