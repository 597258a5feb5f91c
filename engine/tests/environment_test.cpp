// The start-up checks against the running system (Wine reports Windows 7 and DirectX 9.0c).
#include <gtest/gtest.h>

#include <string>

#include "common/win/owners.h"
#include "engine/win/environment.h"
#include "tests/support/test_support.h"

namespace halvik::engine {
namespace {

// Runs the real system queries and compares them with the fixed answers of one known system,
// choosing the type code by the pointer size of the test build. The DirectX version is read from
// each source separately, then through the combined call, and last in child processes, where a
// registry setting can take the provider away without touching this process.
TEST(Environment, Kernel32WrapperAndClassifierOnThisSystem) {
  const QS_CKernel32Wrapper kernel32;
  EXPECT_TRUE(kernel32.Loaded());
  EXPECT_EQ(kernel32.IsWow64Process(), sizeof(void*) == 4) << "a 64-bit process never runs under WOW64";

  QS_OSVerInfo version;
  // The record and the type code are read only after Classify has succeeded.
  ASSERT_TRUE(version.Classify());
  EXPECT_EQ(version.Info().dwOSVersionInfoSize, sizeof(OSVERSIONINFOEXA));
  EXPECT_EQ(version.Info().dwMajorVersion, 6u);
  EXPECT_EQ(version.Info().dwMinorVersion, 1u);
  EXPECT_EQ(version.TypeCode(), sizeof(void*) == 8 ? 26 : 27);
}

TEST(Environment, OperatingSystemCheckPassesAndReports) {
  // Set up before the check, so that the lines it writes are recorded.
  halvik::test::TraceRecorder trace;
  EXPECT_EQ(CheckOperatingSystem(), 1);
  const auto lines = trace.Lines();
  std::string report;
  for (const std::string& line : lines) report += line;
  // Attaches the whole report to a failure, since a wrong line count alone would not show which
  // line is extra or absent.
  SCOPED_TRACE(report);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines.front(), sizeof(void*) == 8 ? "(26) \r\n" : "(27) \r\n");
  EXPECT_EQ(lines[2], "dwMajorVersion=6 \r\n");
  EXPECT_EQ(lines[6], "szCSDVersion=Service Pack 1 \r\n");
  EXPECT_EQ(lines.back(), "1 \r\n");
}

TEST(Environment, DirectXVersionFromDxDiagAndFromFiles) {
  DxVersionParts diag;
  ASSERT_EQ(ReadDxVersionFromDxDiag(&diag), S_OK);
  EXPECT_EQ(DxVersionCode(diag.major, diag.minor, diag.letter), 0x90003u);

  // Without the provider the system folder's d3d9.dll decides: 9.0, no letter.
  DxVersionParts files;
  ASSERT_EQ(ReadDxVersionFromFiles(&files), S_OK);
  EXPECT_EQ(DxVersionCode(files.major, files.minor, files.letter), 0x90000u);

  std::uint32_t code = 0;
  // The letter shows which source won: 3 in the low byte comes from DxDiag, as the files give 0
  // there.
  EXPECT_EQ(ReadDirectXVersion(&code), S_OK);
  EXPECT_EQ(code, 0x90003u);
  EXPECT_EQ(ReadDirectXVersion(nullptr), E_POINTER);
}

// Wine's per-program DLL settings: an empty entry keeps that program from loading the DLL.
constexpr char kProbeOverrides[] = "Software\\Wine\\AppDefaults\\dx_version_probe.exe\\DllOverrides";

TEST(Environment, WithoutTheDxDiagProviderTheFileVersionDecides) {
  // Clears a key left by an interrupted run, which would otherwise hide the provider from the
  // first probe.
  RegDeleteKeyA(HKEY_CURRENT_USER, kProbeOverrides);
  halvik::test::ChildProcess normal;
  ASSERT_TRUE(normal.Start("dx_version_probe.exe", ""));
  EXPECT_EQ(normal.Wait(30000), 0x90003);

  {
    // The inner scope closes the key before the second probe starts and before the key is deleted.
    UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProbeOverrides, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key.Get(), "dxdiagn", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_SUCCESS);
  }
  halvik::test::ChildProcess withoutProvider;
  ASSERT_TRUE(withoutProvider.Start("dx_version_probe.exe", ""));
  // The exit code is kept so that the key can be removed before the result is judged.
  const int code = withoutProvider.Wait(30000);
  RegDeleteKeyA(HKEY_CURRENT_USER, kProbeOverrides);
  EXPECT_EQ(code, 0x90000);
}

}  // namespace
}  // namespace halvik::engine
