// The real chain across processes: the camera registered with regsvr32, found by a client
// through the system's device enumeration and run in the client's graph, fed by a sender
// process through Sorrel.dll. Pixels are checked byte for byte.
#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>
#include <amvideo.h>
#include <uuids.h>

#include <cstring>
#include <string>
#include <vector>

#include "camera/core/frame_copy.h"
#include "camera/tests/capture_graph.h"
#include "camera/tests/chain_support.h"
#include "camera/tests/frames.h"
#include "common/win/owners.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CapturedSample;
using test::CaptureGraph;
using test::SenderProcess;

using test::Quoted;

class CameraChainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s " + Quoted(test::SiblingPath("Pellam.ax"))), 0);
  }

  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);  // the camera starts at 640 x 480
    camera_ = test::FindCamera(L"Halvik VirtualCam");
    ASSERT_TRUE(camera_) << "the registered camera is not in the video-input-device category";
  }

  void Start(bool captureBuilder = false) {
    ASSERT_EQ(graph_.Build(camera_.Get(), captureBuilder), S_OK);
    ASSERT_EQ(graph_.Run(), S_OK);
  }

  // Waits for a sample equal to `expected`.
  bool Shows(const Bytes& expected, DWORD timeoutMs = 5000) {
    return graph_.WaitFor([&expected](const CapturedSample& s) { return s.bytes == expected; }, timeoutMs);
  }

  Bytes Tile(int width, int height) { return test::PellamTile(width, height); }

  ComInit com_;
  ComPtr<IBaseFilter> camera_;
  CaptureGraph graph_;
};

TEST_F(CameraChainTest, CaptureGraphBuilderRendersTheCapturePinAndShowsTheTile) {
  Start(/*captureBuilder=*/true);
  CapturedSample first;
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &first));
  EXPECT_EQ(first.bytes, Tile(640, 480)) << "no sender ever: the tile from the first sample on";
}

// Through the shared section a sample takes the newest complete frame.
TEST_F(CameraChainTest, ExactlyTheSentPixelsNewestFrameFirst) {
  Start();
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "1,2,3/4/5"));
  ASSERT_TRUE(sender.WaitSent(1));
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 3))) << "three frames in: the newest is shown";
  sender.Go(1);
  ASSERT_TRUE(sender.WaitSent(2));
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 4)));
  sender.Go(2);
  ASSERT_TRUE(sender.WaitSent(3));
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 5)));
  EXPECT_EQ(sender.Finish(3), 0);
}

// A live stream: every sample is one whole sent frame, in order, and once the sender
// stops the client keeps showing the last one.
TEST_F(CameraChainTest, StreamArrivesWholeInOrderAndEndsOnTheLastFrame) {
  Start();
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "stream:40:20"));
  ASSERT_TRUE(sender.WaitSent(1));
  Sleep(300);
  const Bytes reference = test::NumberedFrame(640, 480, 0);
  int last = 0, seen = 0;
  for (const CapturedSample& s : graph_.Take()) {
    ASSERT_EQ(s.bytes.size(), reference.size());
    int number = 0;
    std::memcpy(&number, s.bytes.data() + 8, 4);
    if (std::memcmp(s.bytes.data() + 12, reference.data() + 12, 200) != 0) continue;  // tile before the first
    ASSERT_TRUE(std::equal(s.bytes.begin() + 12, s.bytes.end(), reference.begin() + 12)) << "frame " << number;
    EXPECT_GE(number, last);
    last = number;
    ++seen;
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(last, 40);
  EXPECT_EQ(sender.Finish(1), 0);
}

TEST_F(CameraChainTest, BlackNeverTheTileWhile32BitFramesArrive) {
  Start();
  CapturedSample first;
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &first));
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x32", "stream:30:15"));
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample& s) { return test::AllZero(s.bytes); }, 5000));
  ASSERT_TRUE(sender.WaitSent(1));
  for (const CapturedSample& s : graph_.Take()) EXPECT_TRUE(test::AllZero(s.bytes));
  EXPECT_EQ(sender.Finish(1), 0);
}

TEST_F(CameraChainTest, SetFormatWhileConnectedShowsTheMiddleOfTheFrames) {
  Start();
  graph_.Stop();
  ComPtr<IAMStreamConfig> config;
  ASSERT_EQ(camera_->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
  AM_MEDIA_TYPE* type = nullptr;
  ASSERT_EQ(config->GetFormat(&type), S_OK);
  auto* video = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
  video->bmiHeader.biWidth = 320;
  video->bmiHeader.biHeight = 240;
  video->bmiHeader.biSizeImage = 320 * 240 * 3;
  type->lSampleSize = 320 * 240 * 3;
  EXPECT_EQ(config->SetFormat(type), S_OK);
  CoTaskMemFree(type->pbFormat);
  CoTaskMemFree(type);
  LONG width = 0, height = 0;
  ASSERT_TRUE(graph_.ConnectedSize(&width, &height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  ASSERT_EQ(graph_.Run(), S_OK);

  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "7"));
  ASSERT_TRUE(sender.WaitSent(1));
  EXPECT_TRUE(Shows(test::Expected(test::NumberedFrame(640, 480, 7), 640, 480, 320, 240)));
  EXPECT_EQ(sender.Finish(1), 0);
}

// Nonsense from another process: refused input changes nothing the client sees; frames
// of odd lengths are taken as they came without harm; the client lives on and shows the
// sender's frames all along (the sender keeps sending: the nonsense takes seconds).
TEST_F(CameraChainTest, NothingAnotherProcessSendsHarmsTheClient) {
  Start();
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "steady:1:3000:30"));
  ASSERT_TRUE(Shows(test::NumberedFrame(640, 480, 1)));

  EXPECT_EQ(test::RunCommand(Quoted(test::SiblingPath("camera_hostile.exe")) + " refused", 120000), 0);
  graph_.Clear();
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 1))) << "refused input changed the picture";

  EXPECT_EQ(test::RunCommand(Quoted(test::SiblingPath("camera_hostile.exe")) + " frames", 120000), 0);
  EXPECT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000)) << "the stream stopped";
  graph_.Clear();
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 1)));
  // The sender, still sending, is ended with the test.
}

// Another process tries to close the client's receiver window: the camera goes on
// showing what the sender sends.
TEST_F(CameraChainTest, AnotherProcessCannotSwitchTheCameraOff) {
  Start();
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "1,2,3/4,5,6"));
  ASSERT_TRUE(sender.WaitSent(1));
  ASSERT_TRUE(Shows(test::NumberedFrame(640, 480, 3)));
  EXPECT_EQ(test::RunCommand(Quoted(test::SiblingPath("camera_hostile.exe")) + " close", 60000), 0);
  sender.Go(1);
  ASSERT_TRUE(sender.WaitSent(2));
  graph_.Clear();
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 6))) << "the camera no longer receives";
  EXPECT_EQ(sender.Finish(2), 0);
}

}  // namespace
}  // namespace halvik
