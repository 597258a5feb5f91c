// A third-party client: the Windows build of ffmpeg lists the registered camera among the
// system's video devices and captures from it exactly the pixels a sender process sends.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "camera/tests/ffmpeg_support.h"
#include "camera/tests/frames.h"
#include "common/win/owners.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kFfmpeg = HALVIK_FFMPEG_EXE;

using test::ReadText;
using test::TempPath;
using test::TopDown;

class FfmpegClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(GetFileAttributesA(kFfmpeg.c_str()) != INVALID_FILE_ATTRIBUTES, true)
        << kFfmpeg << " is missing: run scripts/install-deps.sh";
    const std::string log = TempPath("regsvr32");
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s \"" + test::SiblingPath("Pellam.ax") + "\"", 60000, log), 0);
    DeleteFileA(log.c_str());
  }
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\DovoFilter"); }
};

TEST_F(FfmpegClientTest, ListsTheCamera) {
  const std::string log = TempPath("ffmpeg-list");
  test::RunCommand("\"" + kFfmpeg + "\" -hide_banner -f dshow -list_devices true -i dummy", 120000, log);
  const std::string output = ReadText(log);
  DeleteFileA(log.c_str());
  EXPECT_NE(output.find("\"Halvik VirtualCam\""), std::string::npos) << output;
}

TEST_F(FfmpegClientTest, CapturesExactlyTheSentPixels) {
  const std::string tag = test::UniqueTag("ffsender");
  test::ChildProcess sender;
  ASSERT_TRUE(sender.Start("camera_sender.exe", tag + " 640x480x24 steady:7:150:30"));
  ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));

  const std::string raw = TempPath("ffmpeg-capture") + ".raw";
  const std::string log = raw + ".log";
  const int code = test::RunCommand("\"" + kFfmpeg +
                                        "\" -hide_banner -loglevel error -f dshow -i \"video=Halvik VirtualCam\" "
                                        "-frames:v 60 -f rawvideo -pix_fmt bgr24 -y \"" + raw + "\"",
                                    120000, log);
  const std::string output = ReadText(log);
  const std::string capturedText = ReadText(raw);
  const Bytes captured(capturedText.begin(), capturedText.end());
  DeleteFileA(log.c_str());
  DeleteFileA(raw.c_str());
  test::SetNamedEvent(tag + "-go1");
  sender.Wait(30000);
  ASSERT_EQ(code, 0) << output;

  const size_t frameBytes = 640 * 480 * 3;
  ASSERT_EQ(captured.size(), 60 * frameBytes);
  const Bytes expected = TopDown(test::NumberedFrame(640, 480, 7), 640, 480);
  int matching = 0;
  for (size_t i = 0; i < 60; ++i)
    if (std::equal(expected.begin(), expected.end(), captured.begin() + static_cast<long>(i * frameBytes)))
      ++matching;
  EXPECT_GT(matching, 0) << "no captured frame equals the sent one";
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), captured.end() - static_cast<long>(frameBytes)))
      << "the last captured frame is not the sent one";
}

// Three client processes record at once, each reading the shared section on its own:
// every one gets the sender's 1280 x 720 frames exactly, whatever the others do.
TEST_F(FfmpegClientTest, ThreeClientsAtOnceEachGetTheExactPixelsAt1280x720) {
  ASSERT_TRUE(test::WriteCameraFormat(1280, 720, 30));
  const std::string tag = test::UniqueTag("ffsender3");
  test::ChildProcess sender;  // ended with the test
  ASSERT_TRUE(sender.Start("camera_sender.exe", tag + " 1280x720x24 steady:7:3000:30"));
  ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));

  const int kFrames = 45;
  std::string raws[3];
  int codes[3] = {-1, -1, -1};
  std::vector<std::thread> clients;
  for (int i = 0; i < 3; ++i) {
    raws[i] = TempPath("ffmpeg-three") + ".raw";
    // The first seconds are dropped: an emulated x86 client, three at once, may show
    // black for a second or more while it starts.
    clients.emplace_back([&raws, &codes, i, kFrames] { codes[i] = test::RecordCamera(kFfmpeg, raws[i], kFrames, 3); });
  }
  for (std::thread& client : clients) client.join();

  const size_t frameBytes = 1280 * 720 * 3;
  const Bytes expected = TopDown(test::NumberedFrame(1280, 720, 7), 1280, 720);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string text = ReadText(raws[i]);
    const std::string log = ReadText(raws[i] + ".log");
    DeleteFileA(raws[i].c_str());
    DeleteFileA((raws[i] + ".log").c_str());
    ASSERT_EQ(codes[i], 0) << log;
    ASSERT_EQ(text.size(), kFrames * frameBytes);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                           reinterpret_cast<const std::uint8_t*>(text.data()) + text.size() - frameBytes))
        << "the last frame is not the sent one";
  }
}

// ffmpeg reads a camera as fast as the camera delivers: a real camera delivers at its
// frame rate, and so must this one. ffmpeg's own figure is frames over wall-clock time.
TEST_F(FfmpegClientTest, ReceivesFramesAtTheCameraRate) {
  const std::string progress = TempPath("ffmpeg-progress") + ".txt";
  const std::string log = progress + ".log";
  const int code = test::RunCommand("\"" + kFfmpeg +
                                        "\" -hide_banner -loglevel error -f dshow -i \"video=Halvik VirtualCam\" "
                                        "-frames:v 90 -f null - -progress \"" + progress + "\"",
                                    120000, log);
  const std::string output = ReadText(log);
  const std::string report = ReadText(progress);
  DeleteFileA(log.c_str());
  DeleteFileA(progress.c_str());
  ASSERT_EQ(code, 0) << output;
  // The last report: "frame=90", then "fps=<frames a second since the start>".
  const size_t at = report.rfind("\nfps=");
  ASSERT_NE(at, std::string::npos) << report;
  const double fps = std::atof(report.c_str() + at + 5);
  EXPECT_GT(fps, 15.0) << report;
  EXPECT_LT(fps, 36.0) << "the camera floods its client";
}

}  // namespace
}  // namespace halvik
