// The product's main job proven by a third-party client: the engine captures the desktop
// in one process and the Windows ffmpeg records the camera into bitmaps in another.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace halvik {
namespace {

const std::string kFfmpeg = HALVIK_FFMPEG_EXE;

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Pixel (x, y from the top) of a 640 x 480 24-bit bottom-up BMP as ffmpeg writes it.
Rgb BmpPixel(const std::vector<unsigned char>& bmp, int x, int y) {
  const size_t at = 54 + static_cast<size_t>(479 - y) * 1920 + x * 3;
  if (bmp.size() < at + 3) return {-1, -1, -1};
  return {bmp[at + 2], bmp[at + 1], bmp[at]};
}

TEST(FfmpegDesktop, RecordsTheDesktopThroughTheCamera) {
  ASSERT_EQ(test::RunCommand("regsvr32.exe /s \"" + test::SiblingPath("Pellam.ax") + "\""), 0);
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\DovoFilter");

  const std::string tag = test::UniqueTag("ffdesk");
  test::ChildProcess host;
  ASSERT_TRUE(host.Start("quenby_host.exe", tag + " desktop"));
  ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 30000));

  const std::string listLog = test::TempFilePath(tag + "-list.txt");
  test::RunCommand("\"" + kFfmpeg + "\" -hide_banner -f dshow -list_devices true -i dummy", 60000, listLog);
  const auto listed = ReadFile(listLog);
  EXPECT_NE(std::string(listed.begin(), listed.end()).find("\"Halvik VirtualCam\""), std::string::npos);

  // The first frames may still be the camera's no-signal tile; the eighth is the desktop.
  const std::string frames = test::TempFilePath(tag + "-%d.bmp");
  const int code = test::RunCommand("\"" + kFfmpeg +
                                        "\" -hide_banner -loglevel error -f dshow -i \"video=Halvik VirtualCam\""
                                        " -frames:v 8 -y \"" + frames + "\"",
                                    120000, test::TempFilePath(tag + "-capture.txt"));
  test::SetNamedEvent(tag + "-quit");
  host.Wait(20000);
  ASSERT_EQ(code, 0);

  const auto bmp = ReadFile(test::TempFilePath(tag + "-8.bmp"));
  ASSERT_EQ(bmp.size(), 54u + 640 * 480 * 3);
  // The red window at the desktop's top-left quarter, in a 5:4 desktop letterboxed to 4:3.
  EXPECT_EQ(BmpPixel(bmp, 160, 120), (Rgb{255, 0, 0}));
  EXPECT_EQ(BmpPixel(bmp, 300, 230), (Rgb{255, 0, 0}));
  EXPECT_NE(BmpPixel(bmp, 340, 120), (Rgb{255, 0, 0}));
  EXPECT_EQ(BmpPixel(bmp, 5, 240), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace halvik
