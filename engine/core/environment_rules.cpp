/*
 * Sorts a version record into a type code and decides from it whether the engine may run.
 * ClassifyOs branches by platform, and its helpers narrow the result by version, build, product
 * type, suite bits and WOW64. CheckOs takes that code together with the same record, which it
 * needs again for the service pack and to tell newer desktops apart, and sends its report line by
 * line to the trace sink. DxVersionCode stands apart and packs a DirectX version into one
 * comparable number.
 */
#include "engine/core/environment_rules.h"

#include <cstdio>

namespace halvik::engine {

namespace {

constexpr std::uint32_t kPlatformWin32s = 0;
constexpr std::uint32_t kPlatformWindows9x = 1;
constexpr std::uint32_t kPlatformNt = 2;
constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint16_t kSuiteEnterprise = 0x2;
constexpr std::uint16_t kSuiteDatacenter = 0x80;
constexpr std::uint16_t kSuitePersonal = 0x200;
constexpr std::uint16_t kSuiteBlade = 0x400;

std::optional<int> ClassifyWindows9x(const OsVersionRecord& v) {
  // On Windows 9x the high word of the build number repeats the version, so only the low word is
  // compared: 0x040A07CE gives 0x07CE = 1998, type 2.
  const std::uint32_t build = v.buildNumber & 0xFFFF;
  switch (v.minorVersion) {
    case 0:
      if (build == 950) return 0;
      if (build > 1000) return 1;
      return std::nullopt;
    case 10:
      if (build == 1998) return 2;
      if (build > 1998) return 3;
      return std::nullopt;
    case 90: return 4;
    default: return kOsUnknown;
  }
}

std::optional<int> ClassifyNt5(const OsVersionRecord& v, bool wow64) {
  const bool workstation = v.productType == kWorkstation;
  switch (v.minorVersion) {
    case 0:
      if (workstation) return 11;
      // Datacenter is tested before Enterprise, so a mask with both bits, 0x82, gives 8 and not 9.
      if (v.suiteMask & kSuiteDatacenter) return 8;
      if (v.suiteMask & kSuiteEnterprise) return 9;
      return 10;
    case 1: return (v.suiteMask & kSuitePersonal) ? 12 : 13;
    case 2:
      // WOW64 decides before the suite bits, so a server under WOW64 ends as 18 whatever its
      // edition.
      if (wow64) return workstation ? 19 : 18;
      if (v.suiteMask & kSuiteDatacenter) return 14;
      if (v.suiteMask & kSuiteEnterprise) return 15;
      if (v.suiteMask == kSuiteBlade) return 16;
      return 17;
    default: return std::nullopt;
  }
}

std::optional<int> ClassifyNt(const OsVersionRecord& v, bool wow64) {
  const bool workstation = v.productType == kWorkstation;
  const int wowStep = wow64 ? 1 : 0;
  switch (v.majorVersion) {
    case 3: return 6;
    case 4: return 7;
    case 5: return ClassifyNt5(v, wow64);
    case 6:
      // The step of one marks WOW64: a 6.0 workstation gives 20, or 21 under WOW64.
      if (v.minorVersion == 0) return (workstation ? 20 : 22) + wowStep;
      if (v.minorVersion == 1) return (workstation ? 26 : 24) + wowStep;
      return kOsUnknown;
    default:
      // Every NT after 6.x (Windows 10 and 11 report 10.0 to a program that declares
      // them) is a newer system, not an unreadable record.
      if (v.majorVersion > 6) return kOsUnknown;
      return std::nullopt;
  }
}

// Windows 8 and later desktops: the table has no row of their own for them, but the
// engine runs on them as on Windows 7.
bool IsNewerNtWorkstation(const OsVersionRecord& v) {
  if (v.platformId != kPlatformNt || v.productType != kWorkstation) return false;
  return v.majorVersion > 6 || (v.majorVersion == 6 && v.minorVersion >= 2);
}

void Line(const TraceLineSink& trace, const char* format, auto... args) {
  if constexpr (sizeof...(args) == 0) {
    trace(format);  // a fixed line; nothing to format
  } else {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    trace(text);
  }
}

}  // namespace

std::optional<int> ClassifyOs(const OsVersionRecord& version, bool underWow64) {
  switch (version.platformId) {
    case kPlatformWin32s: return 5;
    case kPlatformWindows9x: return ClassifyWindows9x(version);
    case kPlatformNt: return ClassifyNt(version, underWow64);
    default: return kOsUnknown;
  }
}

int CheckOs(std::optional<int> typeCode, const OsVersionRecord& v, const TraceLineSink& trace) {
  // Stays 0 unless a branch below accepts the system; without a type code the report is just the
  // closing 0 line.
  int result = 0;
  if (typeCode) {
    const int code = *typeCode;
    Line(trace, "(%d) \r\n", code);
    Line(trace, "-------------------------------\r\n");
    Line(trace, "dwMajorVersion=%X \r\n", v.majorVersion);
    Line(trace, "dwMinorVersion=%X \r\n", v.minorVersion);
    Line(trace, "dwBuildNumber=%X \r\n", v.buildNumber);
    Line(trace, "dwPlatformId=%X \r\n", v.platformId);
    // The precision stops the read at the array's 128 bytes even when it holds no terminator.
    Line(trace, "szCSDVersion=%.*s \r\n", static_cast<int>(sizeof v.csdVersion), v.csdVersion);
    Line(trace, "wServicePackMajor=%X \r\n", unsigned{v.servicePackMajor});
    Line(trace, "wServicePackMinor=%X \r\n", unsigned{v.servicePackMinor});
    Line(trace, "wSuiteMask=%X \r\n", unsigned{v.suiteMask});
    Line(trace, "wProductType=%X \r\n", unsigned{v.productType});
    Line(trace, "wReserved=%X \r\n", unsigned{v.reserved});
    Line(trace, "-------------------------------\r\n");
    if (code == 12 || code == 13) {
      if (v.servicePackMajor < 2) {
        Line(trace, "ERROR XP SP%u  \r\n", unsigned{v.servicePackMajor});
      } else {
        result = 1;
      }
    } else if (code == 20 || code == 21 || code == 26 || code == 27) {
      result = 1;
    } else if (code == kOsUnknown && IsNewerNtWorkstation(v)) {
      // Code 28 covers more than the newer desktops, so the record itself has to show a
      // workstation of NT 6.2 or later; a server of the same version is refused.
      result = 1;
    } else {
      Line(trace, "ERROR !\r\n");
    }
  }
  Line(trace, "%d \r\n", result);
  return result;
}

std::uint32_t DxVersionCode(std::uint32_t major, std::uint32_t minor, char letter) {
  std::uint32_t letterNumber = 0;
  if (letter >= 'a' && letter <= 'z') letterNumber = static_cast<std::uint32_t>(letter - 'a' + 1);
  if (letter >= 'A' && letter <= 'Z') letterNumber = static_cast<std::uint32_t>(letter - 'A' + 1);
  // Version 9.0c gives (9 x 256 + 0) x 256 + 3 = 0x90003, just above the 0x90000 minimum.
  // Comparing the numbers orders the versions as long as minor stays below 256.
  return (major * 256 + minor) * 256 + letterNumber;
}

}  // namespace halvik::engine
