#include "control/profile/prof_cap.h"

#include <cstdio>

namespace halvik::control {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

std::string FormatWindowHandle(HWND window) {
  char text[16];
  // Keeps the low 32 bits, the significant ones of a window handle on 64-bit Windows;
  // WindowFromHandleValue widens them again.
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
  return text;
}

std::uint32_t ParseWindowHandleText(std::string_view text) {
  std::uint32_t value = 0;
  int shift = 0;
  // Each step back adds four higher bits, until 32 are filled: "1a3" gives 0x3, then 0xa0, then
  // 0x100, together 0x1a3.
  for (auto it = text.rbegin(); it != text.rend() && shift < 32; ++it, shift += 4) {
    value |= static_cast<std::uint32_t>(HexDigit(*it)) << shift;
  }
  return value;
}

HWND WindowFromHandleValue(std::uint32_t value) {
  // The signed step repeats bit 31 in the upper half of a 64-bit handle: 0x80000001 becomes
  // 0xFFFFFFFF80000001.
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

void CProfCapBase::ReadDstSize(engine::CapDst& dst) const {
  int value = 0;
  // GetInt stores the default even when the section is missing, so value is right whatever it
  // returns.
  GetInt(prof::kDstInfo, prof::kWidth, value, dst.nWidth);
  dst.nWidth = value;
  GetInt(prof::kDstInfo, prof::kHeight, value, dst.nHeight);
  dst.nHeight = value;
  GetInt(prof::kDstInfo, prof::kFrameRate, value, dst.nFps);
  dst.nFps = value;
}

int CProfCapUser::Read(CQuenbyCapData& record) const {
  engine::CapSrc src{};
  std::string path;
  GetInt(prof::kSrcInfo, prof::kType, src.nKind, 0);
  switch (src.nKind) {
    case engine::kCapKindWindow: {
      std::string handle;
      GetStringOrMissing(prof::kWndHandle, handle, prof::kSrcInfo, prof::kMaxHandleTextBytes);
      // A missing handle text is empty and parses to 0, so the profile still reads, with a null
      // window handle.
      src.window.hWnd = WindowFromHandleValue(ParseWindowHandleText(handle));
      GetRect(prof::kSrcWndRect, src.window.rcArea);
      break;
    }
    case engine::kCapKindDesktop: GetRect(prof::kSrcDesktopRect, src.desktop.rcArea); break;
    case engine::kCapKindMovie:
      if (!GetStringOrMissing(prof::kFile, path, prof::kSrcInfo, prof::kMaxTextBytes)) return 0;
      // Points into the local path, which has to live until CopySource has stored the text in the
      // result's own string.
      src.movie.pszFilePath = path.c_str();
      break;
    default: return 0;
  }

  // The preview window and the still image are supplied when the record is applied.
  engine::CapDst dst{};
  ReadDstSize(dst);
  // A destination whose rate is missing or below the slowest one is refused like an
  // unknown source kind. A file without a "DSTINFO" section still reads, with zeros, as
  // such files always have.
  if (FindSection(prof::kDstInfo) && dst.nFps < kMinFps) return 0;

  CQuenbyCapData result = record;
  if (!result.CopySource(src)) return 0;
  result.dst = dst;
  if (!GetStringOrMissing(prof::kProfName, result.profName, prof::kProfCapUser, -1)) return 0;
  // A missing comment is no reason to refuse the file, but it clears the comment copied from the
  // record.
  GetStringOrMissing(prof::kProfComment, result.profComment, prof::kProfCapUser, -1);
  record = result;
  return 1;
}

int CProfCapUser::Write(const CQuenbyCapData& record) {
  const engine::CapSrc& src = record.src;
  // The kind is settled before the common sections are filled, so a refused record puts nothing
  // into the profile. Keys already there are not removed, which is why Write needs an empty one.
  switch (src.nKind) {
    case engine::kCapKindWindow:
      SetString(FormatWindowHandle(src.window.hWnd).c_str(), prof::kSrcInfo, prof::kWndHandle);
      SetRect(prof::kSrcWndRect, src.window.rcArea);
      break;
    case engine::kCapKindDesktop: SetRect(prof::kSrcDesktopRect, src.desktop.rcArea); break;
    case engine::kCapKindMovie:
      SetString(src.movie.pszFilePath ? src.movie.pszFilePath : record.filePath.c_str(), prof::kSrcInfo, prof::kFile);
      break;
    default: return 0;
  }
  SetInt(prof::kSrcInfo, prof::kVer, prof::kFormatVersion);
  SetInt(prof::kSrcInfo, prof::kType, src.nKind);

  SetInt(prof::kDstInfo, prof::kVer, prof::kFormatVersion);
  SetInt(prof::kDstInfo, prof::kWidth, record.dst.nWidth);
  SetInt(prof::kDstInfo, prof::kHeight, record.dst.nHeight);
  SetInt(prof::kDstInfo, prof::kFrameRate, record.dst.nFps);

  SetString(record.profName.c_str(), prof::kProfCapUser, prof::kProfName);
  SetString(record.profComment.c_str(), prof::kProfCapUser, prof::kProfComment);
  SetInt(prof::kProfCapUser, prof::kVer, prof::kFormatVersion);
  return 1;
}

int CProfCapApp::Read(sProfCapAppData& preset) const {
  sProfCapAppData result = preset;
  if (!GetStringOrMissing(prof::kProfName, result.profName, prof::kProfCapApp, prof::kMaxTextBytes)) return 0;
  GetStringOrMissing(prof::kProfComment, result.profComment, prof::kProfCapApp, prof::kMaxTextBytes);
  result.profNameEnglish.clear();
  result.profCommentEnglish.clear();
  GetStringOrMissing(prof::kProfNameEnglish, result.profNameEnglish, prof::kProfCapApp, prof::kMaxTextBytes);
  GetStringOrMissing(prof::kProfCommentEnglish, result.profCommentEnglish, prof::kProfCapApp, prof::kMaxTextBytes);
  ReadDstSize(result.dst);
  preset = result;
  return 1;
}

const std::string& PresetName(const sProfCapAppData& preset, bool english) {
  return english && !preset.profNameEnglish.empty() ? preset.profNameEnglish : preset.profName;
}

const std::string& PresetComment(const sProfCapAppData& preset, bool english) {
  // A comment goes with its name: an English name without an English comment shows none.
  if (english && !preset.profNameEnglish.empty()) return preset.profCommentEnglish;
  return preset.profComment;
}

}  // namespace halvik::control
