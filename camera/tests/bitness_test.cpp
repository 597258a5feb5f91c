// A 64-bit producer and a 32-bit client application on one 64-bit system: the x86
// camera module inside the 32-bit ffmpeg reads the frames that the x64 Sorrel.dll
// publishes. At 1280 x 720 the shared section is the only way frames travel, so this
// proves that its layout reads the same in both bitnesses.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "camera/tests/chain_support.h"
#include "camera/tests/ffmpeg_support.h"
#include "camera/tests/frames.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

const std::string kFfmpeg32 = HALVIK_FFMPEG32_EXE;
const std::string kCamera32 = HALVIK_X86_CAMERA;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Wow64Regsvr32() {
  char dir[MAX_PATH] = {};
  const UINT length = GetSystemWow64DirectoryA(dir, MAX_PATH);
  return length && length < MAX_PATH ? std::string(dir) + "\\regsvr32.exe" : std::string();
}

class BitnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(kFfmpeg32)) << kFfmpeg32 << " is missing: run scripts/install-ffmpeg.sh ia32";
    ASSERT_TRUE(Exists(kCamera32)) << kCamera32 << " is missing: build the win32 preset first";
    regsvr32_ = Wow64Regsvr32();
    ASSERT_TRUE(Exists(regsvr32_)) << "this system runs no 32-bit programs";
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s " + test::Quoted(test::SiblingPath("Pellam.ax"))), 0);
    ASSERT_EQ(test::RunCommand(test::Quoted(regsvr32_) + " /s " + test::Quoted(kCamera32), 120000), 0);
    RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);
  }
  void TearDown() override {
    // The x64 suites that follow enumerate only the 64-bit camera, but leave the system
    // as it was found.
    if (!regsvr32_.empty()) test::RunCommand(test::Quoted(regsvr32_) + " /u /s " + test::Quoted(kCamera32), 120000);
  }

  std::string regsvr32_;
};

TEST_F(BitnessTest, X64ProducerFeedsAnX86ClientTheExactPixelsAt1280x720) {
  ASSERT_TRUE(test::WriteCameraFormat(1280, 720, 30));
  const std::string tag = test::UniqueTag("bitness");
  test::ChildProcess sender;  // ended with the test
  ASSERT_TRUE(sender.Start("camera_sender.exe", tag + " 1280x720x24 steady:9:100000:30"));
  ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));

  // The emulated client takes a while to start its receiver: the tile comes first, so
  // the frame 150 samples (five seconds) in is the one compared.
  const std::string raw = test::TempPath("ffmpeg32") + ".raw";
  const int code = test::RunCommand(test::Quoted(kFfmpeg32) +
                                        " -hide_banner -loglevel error -f dshow -i \"video=Halvik VirtualCam\" "
                                        "-vf \"select=gte(n\\,150)\" -frames:v 1 -f rawvideo -pix_fmt bgr24 -y " +
                                        test::Quoted(raw),
                                    180000, raw + ".log");
  const std::string text = test::ReadText(raw);
  const std::string log = test::ReadText(raw + ".log");
  DeleteFileA(raw.c_str());
  DeleteFileA((raw + ".log").c_str());
  ASSERT_EQ(code, 0) << log;

  const std::vector<std::uint8_t> expected = test::TopDown(test::NumberedFrame(1280, 720, 9), 1280, 720);
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const std::uint8_t*>(text.data())))
      << "the 32-bit client's frame is not the one the 64-bit producer sent";
}

}  // namespace
}  // namespace halvik
