// Which systems the engine runs on, row by row of the type-code table, without the system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/environment_rules.h"

namespace halvik::engine {
namespace {

// Feeds hand-made version records through the classifier, the support check and the DirectX
// version encoder, so no result depends on the machine that runs the tests. Version builds a
// record, ClassifyOs turns it and the WOW64 flag into an optional type code, and Check hands both
// to CheckOs while collecting the report lines. The first table pins the codes alone. The later
// ones pin the verdict and the report, which depend on the record as well as on the code.
OsVersionRecord Version(std::uint32_t platform, std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                        std::uint8_t productType = 1, std::uint16_t suite = 0, std::uint16_t sp = 0) {
  // Fields not assigned below keep the record's own defaults. The full report further down expects
  // the minor service pack and the reserved field to print as 0.
  OsVersionRecord v;
  v.platformId = platform;
  v.majorVersion = major;
  v.minorVersion = minor;
  v.buildNumber = build;
  v.productType = productType;
  v.suiteMask = suite;
  v.servicePackMajor = sp;
  return v;
}

TEST(OsClassifier, EveryRowOfTheTable) {
  // Marks an empty optional. The real codes start at 0, so -1 cannot be mistaken for one.
  constexpr int kFail = -1;
  // Rows that differ in one field show which test wins. On 5.2 servers, suite 0x80 | 0x2 gives 14
  // and 0x2 alone gives 15, so the 0x80 bit is decided first. Suite 0x400 gives 16 only when it
  // stands alone, as 0x410 falls through to 17. A 5.0 workstation with 0x80 still gives 11,
  // because the product type goes before the suite.
  struct Case {
    const char* name;
    OsVersionRecord version;
    bool wow64;
    int code;
  } cases[] = {
      {"Win32s", Version(0, 3, 10, 0), false, 5},
      {"95", Version(1, 4, 0, 950), false, 0},
      {"95 OSR2", Version(1, 4, 0, 0x04000457), false, 1},  // build is the low word
      {"95 odd build", Version(1, 4, 0, 999), false, kFail},
      {"98", Version(1, 4, 10, 1998), false, 2},
      {"98 SE", Version(1, 4, 10, 2222), false, 3},
      {"98 odd build", Version(1, 4, 10, 1500), false, kFail},
      {"Me", Version(1, 4, 90, 3000), false, 4},
      {"9x other", Version(1, 4, 50, 0), false, 28},
      {"NT 3.51", Version(2, 3, 51, 1057), false, 6},
      {"NT 4", Version(2, 4, 0, 1381), false, 7},
      {"2000 Datacenter", Version(2, 5, 0, 2195, 3, 0x80), false, 8},
      {"2000 Advanced", Version(2, 5, 0, 2195, 3, 0x2), false, 9},
      {"2000 Server", Version(2, 5, 0, 2195, 3, 0), false, 10},
      {"2000 Professional", Version(2, 5, 0, 2195, 1, 0x80), false, 11},
      {"XP Home", Version(2, 5, 1, 2600, 1, 0x200), false, 12},
      {"XP Professional", Version(2, 5, 1, 2600, 1, 0), false, 13},
      {"2003 Datacenter", Version(2, 5, 2, 3790, 3, 0x80 | 0x2), false, 14},
      {"2003 Enterprise", Version(2, 5, 2, 3790, 3, 0x2), false, 15},
      {"2003 Web", Version(2, 5, 2, 3790, 3, 0x400), false, 16},
      {"2003 Web with more suites", Version(2, 5, 2, 3790, 3, 0x410), false, 17},
      {"2003", Version(2, 5, 2, 3790, 3, 0), false, 17},
      {"2003 under WOW64", Version(2, 5, 2, 3790, 3, 0x80), true, 18},
      {"XP x64 under WOW64", Version(2, 5, 2, 3790, 1), true, 19},
      {"NT 5.3", Version(2, 5, 3, 0), false, kFail},
      {"Vista", Version(2, 6, 0, 6002), false, 20},
      {"Vista under WOW64", Version(2, 6, 0, 6002), true, 21},
      {"Server 2008", Version(2, 6, 0, 6002, 3), false, 22},
      {"Server 2008 under WOW64", Version(2, 6, 0, 6002, 2), true, 23},
      {"Server 2008 R2", Version(2, 6, 1, 7601, 3), false, 24},
      {"Server 2008 R2 under WOW64", Version(2, 6, 1, 7601, 3), true, 25},
      {"7", Version(2, 6, 1, 7601), false, 26},
      {"7 under WOW64", Version(2, 6, 1, 7601), true, 27},
      {"8", Version(2, 6, 2, 9200), false, 28},
      {"8.1 under WOW64", Version(2, 6, 3, 9600), true, 28},
      {"10", Version(2, 10, 0, 19045), false, 28},
      {"Server 2022", Version(2, 10, 0, 20348, 3), false, 28},
      {"NT 2", Version(2, 2, 0, 0), false, kFail},
      {"other platform", Version(3, 6, 1, 0), false, 28},
  };
  for (const Case& c : cases) {
    const std::optional<int> code = ClassifyOs(c.version, c.wow64);
    EXPECT_EQ(code.value_or(kFail), c.code) << c.name;
  }
}

// Keeps one element per callback call, so the tests can check the number and order of the lines as
// well as their text.
struct Checked {
  int result;
  std::vector<std::string> lines;
};

Checked Check(const OsVersionRecord& v, bool wow64) {
  Checked out{};
  // The optional goes to CheckOs unopened, so an unclassified system takes the same path as the
  // others. Each line is copied into a string during the callback, so nothing relies on the
  // pointer afterwards.
  out.result = CheckOs(ClassifyOs(v, wow64), v, [&](const char* line) { out.lines.emplace_back(line); });
  return out;
}

TEST(OsCheck, WritesTheReportAndPassesOnlySupportedSystems) {
  // The build and suite values show that these two fields print in hexadecimal: 7601 comes out as
  // 1DB1 and 0x100 as 100.
  OsVersionRecord seven = Version(2, 6, 1, 7601, 1, 0x100, 1);
  std::strcpy(seven.csdVersion, "Service Pack 1");
  const Checked ok = Check(seven, true);
  EXPECT_EQ(ok.result, 1);
  // Fourteen lines in fixed order: the type code, a rule, ten fields, a rule and the result. The
  // other report tests rely on these positions.
  EXPECT_EQ(ok.lines, (std::vector<std::string>{
                          "(27) \r\n", "-------------------------------\r\n", "dwMajorVersion=6 \r\n",
                          "dwMinorVersion=1 \r\n", "dwBuildNumber=1DB1 \r\n", "dwPlatformId=2 \r\n",
                          "szCSDVersion=Service Pack 1 \r\n", "wServicePackMajor=1 \r\n", "wServicePackMinor=0 \r\n",
                          "wSuiteMask=100 \r\n", "wProductType=1 \r\n", "wReserved=0 \r\n",
                          "-------------------------------\r\n", "1 \r\n"}));

  // For XP the service pack decides, for Home and Professional alike: 1 fails and 2 passes. The 9x
  // row has type code 28, the code with which newer desktops pass, so the code alone cannot settle
  // the verdict.
  struct Case {
    const char* name;
    OsVersionRecord version;
    int result;
    const char* error;  // the line before the result, when the check fails with one
  } cases[] = {
      {"XP SP1", Version(2, 5, 1, 2600, 1, 0, 1), 0, "ERROR XP SP1  \r\n"},
      {"XP Home SP0", Version(2, 5, 1, 2600, 1, 0x200, 0), 0, "ERROR XP SP0  \r\n"},
      {"XP SP2", Version(2, 5, 1, 2600, 1, 0, 2), 1, nullptr},
      {"XP SP3", Version(2, 5, 1, 2600, 1, 0x200, 3), 1, nullptr},
      {"Vista", Version(2, 6, 0, 6002), 1, nullptr},
      {"Server 2008", Version(2, 6, 0, 6002, 3), 0, "ERROR !\r\n"},
      {"Server 2008 R2", Version(2, 6, 1, 7601, 3), 0, "ERROR !\r\n"},
      {"2000", Version(2, 5, 0, 2195), 0, "ERROR !\r\n"},
      {"9x, unknown", Version(1, 4, 50, 0), 0, "ERROR !\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked checked = Check(c.version, false);
    EXPECT_EQ(checked.result, c.result);
    // Must stop the test here, because back() and index 13 below need at least 14 lines.
    ASSERT_GE(checked.lines.size(), 14u);
    EXPECT_EQ(checked.lines.back(), c.result ? "1 \r\n" : "0 \r\n");
    if (c.error) {
      EXPECT_EQ(checked.lines.size(), 15u);
      // Indexes 0 to 12 hold the code, the rules and the fields. An error line therefore lands at
      // 13 and moves the result to 14.
      EXPECT_EQ(checked.lines[13], c.error);
    } else {
      EXPECT_EQ(checked.lines.size(), 14u);
    }
  }
}

// Systems after Windows 7 keep type 28; the desktops among them pass, servers do not.
TEST(OsCheck, NewerDesktopsPassAsType28) {
  // The expected code is 28 on both sides of the verdict, so the product type has to separate
  // them: 1 passes, while 2 and 3 are refused.
  struct Case {
    const char* name;
    OsVersionRecord version;
    bool wow64;
    int code;
    int result;
  } cases[] = {
      {"7 (6.1 workstation)", Version(2, 6, 1, 7601), false, 26, 1},
      {"8 (6.2 workstation)", Version(2, 6, 2, 9200), false, 28, 1},
      {"8.1 (6.3)", Version(2, 6, 3, 9600), false, 28, 1},
      {"8.1 (6.3) under WOW64", Version(2, 6, 3, 9600), true, 28, 1},
      {"10", Version(2, 10, 0, 19045), false, 28, 1},
      {"11 (10.0 build 22000)", Version(2, 10, 0, 22000), false, 28, 1},
      {"Server 2012 (6.2 server)", Version(2, 6, 2, 9200, 3), false, 28, 0},
      {"Server 2022 (10.0 domain controller)", Version(2, 10, 0, 20348, 2), false, 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked checked = Check(c.version, c.wow64);
    EXPECT_EQ(checked.result, c.result);
    ASSERT_EQ(checked.lines.size(), c.result ? 14u : 15u);
    EXPECT_EQ(checked.lines.front(), "(" + std::to_string(c.code) + ") \r\n");
    if (!c.result) {
      EXPECT_EQ(checked.lines[13], "ERROR !\r\n");
    }
    EXPECT_EQ(checked.lines.back(), c.result ? "1 \r\n" : "0 \r\n");
  }
}

TEST(OsCheck, UnclassifiedSystemWritesOnlyTheResult) {
  // Version 5.3 has no type code, so neither the field dump nor an error line may appear before
  // the result.
  const Checked checked = Check(Version(2, 5, 3, 0), false);
  EXPECT_EQ(checked.result, 0);
  EXPECT_EQ(checked.lines, (std::vector<std::string>{"0 \r\n"}));
}

TEST(DxVersion, CodeFromMajorMinorAndLetter) {
  // The major version sits from bit 16 up, the minor from bit 8, and the letter's place in the
  // alphabet in the low byte. For 8.1z that is 0x80000 + 0x100 + 0x1A = 0x8011A. Upper and lower
  // case count the same, and a zero or a space adds nothing.
  EXPECT_EQ(DxVersionCode(9, 0, 'c'), 0x90003u);
  EXPECT_EQ(DxVersionCode(9, 0, 'C'), 0x90003u);
  EXPECT_EQ(DxVersionCode(9, 0, 0), 0x90000u);
  EXPECT_EQ(DxVersionCode(9, 0, ' '), 0x90000u);
  EXPECT_EQ(DxVersionCode(8, 1, 'z'), 0x8011Au);
  EXPECT_EQ(DxVersionCode(11, 0, 0), 0xB0000u);
  // These two lines bracket the minimum: above 8.1b, which is 0x80102, and no higher than plain
  // 9.0.
  EXPECT_LT(DxVersionCode(8, 1, 'b'), kMinimumDxVersion);
  EXPECT_GE(DxVersionCode(9, 0, 0), kMinimumDxVersion);
}

}  // namespace
}  // namespace halvik::engine
