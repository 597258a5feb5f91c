// The start-up checks against the running system (Wine reports Windows 7 and DirectX 9.0c).
#include <gtest/gtest.h>

#include <string>

#include "engine/win/environment.h"
#include "tests/support/test_support.h"

namespace halvik::engine {
namespace {

TEST(Environment, Kernel32WrapperAndClassifierOnThisSystem) {
  const QS_CKernel32Wrapper kernel32;
  EXPECT_TRUE(kernel32.Loaded());
  EXPECT_EQ(kernel32.IsWow64Process(), sizeof(void*) == 4) << "a 64-bit process never runs under WOW64";

  QS_OSVerInfo version;
  ASSERT_TRUE(version.Classify());
  EXPECT_EQ(version.Info().dwOSVersionInfoSize, sizeof(OSVERSIONINFOEXA));
  EXPECT_EQ(version.Info().dwMajorVersion, 6u);
  EXPECT_EQ(version.Info().dwMinorVersion, 1u);
  EXPECT_EQ(version.TypeCode(), sizeof(void*) == 8 ? 26 : 27);
}

TEST(Environment, OperatingSystemCheckPassesAndReports) {
  halvik::test::TraceRecorder trace;
  EXPECT_EQ(CheckOperatingSystem(), 1);
  const auto lines = trace.Lines();
  std::string report;
  for (const std::string& line : lines) report += line;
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
  EXPECT_EQ(ReadDirectXVersion(&code), S_OK);
  EXPECT_EQ(code, 0x90003u);
  EXPECT_EQ(ReadDirectXVersion(nullptr), E_POINTER);
}

}  // namespace
}  // namespace halvik::engine
