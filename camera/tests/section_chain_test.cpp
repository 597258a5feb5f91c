// The shared frame section across real processes: the camera registered with regsvr32
// and run in this process's graph, a sender process writing through Sorrel.dll, and
// other processes that kill the producer or hold the section's name with nonsense.
#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

#include "camera/tests/capture_graph.h"
#include "camera/tests/chain_support.h"
#include "camera/tests/frames.h"
#include "common/win/owners.h"
#include "sender/camera_transport.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CapturedSample;
using test::Quoted;
using test::SenderProcess;

class SectionChainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s " + Quoted(test::SiblingPath("Pellam.ax"))), 0);
  }
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);
    camera_ = test::FindCamera(L"Halvik VirtualCam");
    ASSERT_TRUE(camera_);
    ASSERT_EQ(graph_.Build(camera_.Get()), S_OK);
    ASSERT_EQ(graph_.Run(), S_OK);
  }
  bool Shows(const Bytes& expected, DWORD timeoutMs = 10000) {
    graph_.Clear();
    return graph_.WaitFor([&expected](const CapturedSample& s) { return s.bytes == expected; }, timeoutMs);
  }

  ComInit com_;
  ComPtr<IBaseFilter> camera_;
  test::CaptureGraph graph_;
};

// A producer that dies without a word: the client shows the tile once its heartbeat is
// old, lets the dead section go, and takes the frames of the next producer in the
// same graph.
TEST_F(SectionChainTest, ProducerKilledShowsTheTileThenFramesReturnInTheSameGraph) {
  test::ChildProcess first;
  const std::string tag = test::UniqueTag("killed");
  ASSERT_TRUE(first.Start("camera_sender.exe", tag + " 640x480x24 steady:1:100000:30"));
  ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));
  ASSERT_TRUE(Shows(test::NumberedFrame(640, 480, 1)));
  first.Kill();  // TerminateProcess
  const DWORD killed = GetTickCount();
  EXPECT_TRUE(Shows(test::PellamTile(640, 480), 8000)) << "no tile after the producer died";
  const DWORD tileAfter = GetTickCount() - killed;
  EXPECT_LE(tileAfter, 3000u + 1500u) << "the tile came " << tileAfter << " ms after the kill";

  SenderProcess second;
  ASSERT_TRUE(second.Start("640x480x24", "steady:2:150:30"));
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 2), 15000)) << "frames did not come back";
  ASSERT_TRUE(second.WaitSent(1));
  EXPECT_EQ(second.Finish(1), 0);
}

// Another process holds the section's name with nonsense of each kind: the client lives
// and shows the tile; our producer leaves that section untouched and serves the camera
// by WM_COPYDATA instead, which the camera still receives.
TEST_F(SectionChainTest, HostileSectionShowsTheTileAndOurProducerFallsBackToMessages) {
  for (const char* kind : {"garbage", "small", "hugewidth", "zeroslots", "oddseq"}) {
    SCOPED_TRACE(kind);
    const std::string tag = test::UniqueTag("hostile");
    test::ChildProcess hostile;
    ASSERT_TRUE(hostile.Start("camera_hostile.exe", std::string("section ") + kind + " " + tag));
    ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));
    EXPECT_TRUE(Shows(test::PellamTile(640, 480), 8000)) << "no tile while a hostile section is there";

    SenderProcess sender;
    ASSERT_TRUE(sender.Start("640x480x24", "5,6,7"));
    ASSERT_TRUE(sender.WaitSent(1));
    EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 5))) << "the message path did not deliver";
    EXPECT_EQ(sender.Finish(1), 0);
    test::SetNamedEvent(tag + "-go");
    EXPECT_EQ(hostile.Wait(20000), 0) << "someone wrote into the hostile section";
    EXPECT_TRUE(Shows(test::PellamTile(640, 480), 8000)) << "the client stopped delivering";
  }
}

}  // namespace
}  // namespace halvik
