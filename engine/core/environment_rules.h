// Which systems the engine agrees to run on, decided from a version record alone: the
// type-code table of operating systems, the check with its diagnostic report, and the
// DirectX version code. The system calls that fill the record live in the Windows part.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace halvik::engine {

// The fields of the system's extended version record that the decision reads.
struct OsVersionRecord {
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::uint32_t buildNumber = 0;
  std::uint32_t platformId = 0;  // 0 Win32s, 1 Windows 9x, 2 NT
  char csdVersion[128] = {};
  std::uint16_t servicePackMajor = 0;
  std::uint16_t servicePackMinor = 0;
  std::uint16_t suiteMask = 0;
  std::uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
  std::uint8_t reserved = 0;
};

// Type codes: 0..27 name a system (12/13 XP Home/Professional, 20/21 Vista, 26/27 Windows 7,
// odd members of 18..27 under WOW64); 28 anything else, NT 6.2 and later among them.
inline constexpr int kOsUnknown = 28;

// The type code, or nothing for a version the table rejects outright.
std::optional<int> ClassifyOs(const OsVersionRecord& version, bool underWow64);

using TraceLineSink = std::function<void(const char* line)>;

// The engine's verdict on a classified system (nothing: classifying failed), with the
// report lines written in order to `trace`. 1 when the engine may run: XP from Service
// Pack 2, Vista, 7, and the desktops from NT 6.2 on (Windows 8, 8.1, 10, 11), which
// keep type 28.
int CheckOs(std::optional<int> typeCode, const OsVersionRecord& version, const TraceLineSink& trace);

// (major x 256 + minor) x 256 + the letter's number (a = 1 ... z = 26, any case; else 0).
std::uint32_t DxVersionCode(std::uint32_t major, std::uint32_t minor, char letter);

// The lowest DirectX version the engine accepts (9.0).
inline constexpr std::uint32_t kMinimumDxVersion = 0x90000;

}  // namespace halvik::engine
