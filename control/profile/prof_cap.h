// What a capture profile file holds. A user profile (".cpf") keeps one CQuenbyCapData:
// its source in "SRCINFO" and a rectangle section, its destination size and rate in
// "DSTINFO", its name and comment in "ProfCapUser". An application preset, delivered
// beside the library, names a client application and the output format it wants.
// Reading builds the result aside and hands it over only when everything was found, so a
// refused file changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/profile/cap_data.h"
#include "control/profile/private_profile.h"

namespace halvik::control {

namespace prof {
inline constexpr const char* kDstInfo = "DSTINFO";
inline constexpr const char* kSrcInfo = "SRCINFO";
inline constexpr const char* kSrcWndRect = "SRCINFO_WND_RECT";
inline constexpr const char* kSrcDesktopRect = "SRCINFO_DESKTOP_RECT";
inline constexpr const char* kProfCapUser = "ProfCapUser";
inline constexpr const char* kProfCapApp = "ProfCapApp";
inline constexpr const char* kVer = "Ver";
inline constexpr const char* kType = "Type";
inline constexpr const char* kFile = "File";
inline constexpr const char* kWndHandle = "SRCINFO_WND_HANDLE";
inline constexpr const char* kWidth = "Video_Width";
inline constexpr const char* kHeight = "Video_Height";
inline constexpr const char* kFrameRate = "Video_FrameRate";
inline constexpr const char* kProfName = "ProfName";
inline constexpr const char* kProfComment = "ProfComment";
// A delivered preset's name and comment for an English user interface; a preset without
// them shows its own name and comment in every language.
inline constexpr const char* kProfNameEnglish = "ProfNameEnglish";
inline constexpr const char* kProfCommentEnglish = "ProfCommentEnglish";
inline constexpr int kFormatVersion = 1;
// Longest movie path, preset name and preset comment kept from a file, in bytes.
inline constexpr int kMaxTextBytes = 259;
// Only the first bytes of a window handle text are looked at.
inline constexpr int kMaxHandleTextBytes = 100;
}  // namespace prof

// The window handle text of a profile: lower-case hexadecimal without prefix.
std::string FormatWindowHandle(HWND window);
// Read backwards from the last character, at most 8 of them; 0-9, A-F and a-f give
// their digit value and any other character counts as a 0 digit ("1g2" is 0x102).
std::uint32_t ParseWindowHandleText(std::string_view text);
// The handle a 32-bit handle value stands for (sign-extended, as the system widens them).
HWND WindowFromHandleValue(std::uint32_t value);

// Sections shared by both kinds of profile file.
class CProfCapBase : public QS_CPrivateProfile2 {
 protected:
  // Width, height and frame rate from "DSTINFO"; missing values keep what `dst` holds.
  void ReadDstSize(engine::CapDst& dst) const;
};

// A user capture profile file.
class CProfCapUser : public CProfCapBase {
 public:
  // Fills `record` from the loaded content; 0 (record unchanged) for a source kind other
  // than 1-3, a movie without "File", a "DSTINFO" without a frame rate of at least
  // kMinFps, or a missing "ProfName".
  int Read(CQuenbyCapData& record) const;
  // Puts `record` into this (empty) profile; 0 for a source kind other than 1-3.
  int Write(const CQuenbyCapData& record);
};

// One application preset: the client application's name and comment, and the format it
// wants (only nWidth, nHeight and nFps of dst are used).
struct sProfCapAppData {
  std::string profName;
  std::string profComment;
  // The English texts where the file has them, else empty.
  std::string profNameEnglish;
  std::string profCommentEnglish;
  engine::CapDst dst{};
};

// The name and comment a preset shows: its English texts in an English user interface
// where it has them, else its own (the Japanese ones of the delivered presets).
const std::string& PresetName(const sProfCapAppData& preset, bool english);
const std::string& PresetComment(const sProfCapAppData& preset, bool english);

// A per-application preset file (read only).
class CProfCapApp : public CProfCapBase {
 public:
  // 0 (preset unchanged) without "ProfName"; missing sizes keep the preset's values.
  int Read(sProfCapAppData& preset) const;
};

}  // namespace halvik::control
