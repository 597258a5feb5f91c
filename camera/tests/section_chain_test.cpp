// The shared frame section across real processes: the camera registered with regsvr32
// and run in this process's graph, a sender process writing through Sorrel.dll, and
// other processes that kill the producer or hold the section's name with nonsense.
#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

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

// A second client graph of the registered camera at the size the settings give.
struct OtherClient {
  ComPtr<IBaseFilter> camera;
  test::CaptureGraph graph;
  bool Start(int width, int height, int fps = 30) {
    WriteSize(width, height, fps);
    camera = test::FindCamera(L"Halvik VirtualCam");
    RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);
    return camera && graph.Build(camera.Get()) == S_OK && graph.Run() == S_OK;
  }
  bool Shows(const Bytes& expected, DWORD timeoutMs) {
    graph.Clear();
    return graph.WaitFor([&expected](const CapturedSample& s) { return s.bytes == expected; }, timeoutMs);
  }
  static void WriteSize(int width, int height, int fps) {
    UniqueRegKey key;
    RegCreateKeyExA(HKEY_CURRENT_USER, kCameraSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr);
    const DWORD values[] = {static_cast<DWORD>(width), static_cast<DWORD>(height), 24, static_cast<DWORD>(fps)};
    const char* names[] = {kValueWidth, kValueHeight, kValueBit, kValueFps};
    for (int i = 0; i < 4; ++i)
      RegSetValueExA(key.Get(), names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD));
  }
};

// A client that stops or pauses but keeps its camera must not keep a dead producer's
// section from the next one: another client at HD, which only the section serves, gets
// the restarted producer's frames.
TEST_F(SectionChainTest, ARestartedProducerServesHdWhileAnIdleClientKeepsItsCamera) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "the first client paused" : "the first client stopped");
    const std::string tag = test::UniqueTag("restart");
    test::ChildProcess first;
    ASSERT_TRUE(first.Start("camera_sender.exe", tag + " 1280x720x24 steady:1:100000:30"));
    ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));
    ASSERT_TRUE(graph_.WaitFor([](const CapturedSample& s) { return test::FrameNumberOf(s.bytes) == 1; }, 10000))
        << "the first client never showed the producer's frames";
    ComPtr<IMediaControl> control;
    ASSERT_EQ(graph_.Graph()->QueryInterface(IID_IMediaControl, control.PutVoid()), S_OK);
    if (pause)
      control->Pause();
    else
      graph_.Stop();

    OtherClient hd;
    ASSERT_TRUE(hd.Start(1280, 720));
    ASSERT_TRUE(hd.Shows(test::NumberedFrame(1280, 720, 1), 10000));
    first.Kill();
    EXPECT_TRUE(hd.Shows(test::PellamTile(1280, 720), 8000)) << "no tile after the producer died";

    SenderProcess second;
    ASSERT_TRUE(second.Start("1280x720x24", "steady:2:300:30"));
    EXPECT_TRUE(hd.Shows(test::NumberedFrame(1280, 720, 2), 5000)) << "the restarted producer was refused";
    ASSERT_TRUE(second.WaitSent(1));
    EXPECT_EQ(second.Finish(1), 0);
    hd.graph.Stop();
    graph_.Stop();
    ASSERT_EQ(graph_.Run(), S_OK);
  }
}

// A client started before the producer: the section is looked for at every sample, so
// the first frames sent are shown, not those of a second later.
TEST_F(SectionChainTest, AClientStartedFirstShowsTheFirstFrames) {
  OtherClient hd;
  ASSERT_TRUE(hd.Start(1280, 720));
  ASSERT_TRUE(hd.Shows(test::PellamTile(1280, 720), 5000));
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("1280x720x24", "stream:90:30"));
  const Bytes tile = test::PellamTile(1280, 720);
  CapturedSample first;
  ASSERT_TRUE(hd.graph.WaitFor([&tile](const CapturedSample& s) { return s.bytes != tile && !test::AllZero(s.bytes); },
                               10000, &first));
  int number = 0;
  std::memcpy(&number, first.bytes.data() + 8, sizeof number);
  // Two sample periods, and one more for a loaded machine; a look once a second would
  // miss up to 30.
  EXPECT_LE(number, 4) << "the first frame shown was frame " << number;
  ASSERT_TRUE(sender.WaitSent(1));
  EXPECT_EQ(sender.Finish(1), 0);
}

// A client that cannot reach the section (an application container has a namespace of
// its own; a switch stands in for it here) is a plain receiver and gets frames by
// message.
TEST_F(SectionChainTest, AClientThatCannotReachTheSectionGetsFramesByMessage) {
  SetEnvironmentVariableA("HALVIK_TEST_SECTION_UNREACHABLE", "1");
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "steady:3:150:30"));
  EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 3))) << "no frames by message";
  SetEnvironmentVariableA("HALVIK_TEST_SECTION_UNREACHABLE", nullptr);
  ASSERT_TRUE(sender.WaitSent(1));
  EXPECT_EQ(sender.Finish(1), 0);
}

// Three recorders that stamp every sample by its arrival on their graph's clock, as
// ffmpeg does, while a producer sends at 24 fps for ten seconds: the first interval is a
// period like every other, and counted from each one's first arrival no two arrivals
// fall into one slot of the period, so no recorder sees two samples at one time.
TEST_F(SectionChainTest, RecordersThatStampOnArrivalSeeOneSamplePerPeriod) {
  constexpr REFERENCE_TIME kPeriod = 410'000;  // what the camera makes of 24 fps
  OtherClient clients[3];
  for (OtherClient& client : clients) {
    client.graph.SetKeepBytes(16);
    ASSERT_TRUE(client.Start(640, 480, 24));
  }
  SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "stream:240:24"));
  ASSERT_TRUE(sender.WaitSent(1));
  EXPECT_EQ(sender.Finish(1), 0);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const std::vector<CapturedSample> samples = clients[c].graph.Take();
    ASSERT_GT(samples.size(), 200u);
    std::vector<double> off;  // |interval - period|, ms
    std::set<long long> slots;
    int shared = 0, frames = 0, lastFrame = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      ASSERT_NE(samples[i].clock, -1) << "the graph has no clock";
      const long long slot = std::llround(static_cast<double>(samples[i].clock - samples[0].clock) / kPeriod);
      // A sample the client itself received late (the whole machine held up after the
      // camera had let it go) may share a slot with the next; the camera cannot undo that.
      const bool heldByClient = i >= 2 && samples[i - 1].clock - samples[i - 2].clock > kPeriod * 3 / 2;
      if (!slots.insert(slot).second && !heldByClient) ++shared;
      if (i > 0) {
        EXPECT_GT(samples[i].start, samples[i - 1].start) << "stamps " << i - 1 << " and " << i;
        off.push_back(std::fabs(static_cast<double>(samples[i].clock - samples[i - 1].clock - kPeriod)) / 10'000);
      }
      int number = 0;
      std::memcpy(&number, samples[i].bytes.data() + 8, sizeof number);
      if (number > lastFrame && number <= 240) ++frames, lastFrame = number;
    }
    const double first = static_cast<double>(samples[1].clock - samples[0].clock) / 10'000;
    std::vector<double> sorted = off;
    std::sort(sorted.begin(), sorted.end());
    std::printf("client %d: %zu samples, %d frames shown; first interval %.2f ms; |interval - period| median %.2f, "
                "p95 %.2f, max %.2f ms; arrivals sharing a slot %d\n",
                c, samples.size(), frames, first, sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100],
                sorted.back(), shared);
    // A loaded machine moves any one arrival by a few milliseconds; a first sample made
    // late by the cost of the first fill made the first interval 15 to 30 ms short.
    EXPECT_NEAR(first, kPeriod / 10'000.0, 6.0) << "the first interval is not a period";
    EXPECT_EQ(shared, 0) << "two arrivals fell into one slot of the period";
  }
}

// Another process holds the section's name with nonsense of each kind, or with its pages
// only reserved: the client lives and shows the tile (black while that process beats as a
// live producer would); our producer leaves that section untouched and serves every
// camera by WM_COPYDATA instead.
TEST_F(SectionChainTest, HostileSectionShowsTheTileAndOurProducerFallsBackToMessages) {
  OtherClient second;
  ASSERT_TRUE(second.Start(640, 480));
  for (const char* kind : {"garbage", "small", "hugewidth", "zeroslots", "oddseq", "reserved"}) {
    SCOPED_TRACE(kind);
    const std::string tag = test::UniqueTag("hostile");
    test::ChildProcess hostile;
    ASSERT_TRUE(hostile.Start("camera_hostile.exe", std::string("section ") + kind + " " + tag));
    ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));
    // A live producer whose frames cannot be shown gives black; anything else no sender.
    const bool live = std::string(kind) == "hugewidth" || std::string(kind) == "oddseq";
    EXPECT_TRUE(Shows(live ? Bytes(640 * 480 * 3, 0) : test::PellamTile(640, 480), 8000))
        << (live ? "no black while a live producer's frames cannot be shown" : "no tile while a hostile section is there");

    SenderProcess sender;
    ASSERT_TRUE(sender.Start("640x480x24", "steady:5:90:30"));
    EXPECT_TRUE(Shows(test::NumberedFrame(640, 480, 5))) << "the message path did not deliver";
    EXPECT_TRUE(second.Shows(test::NumberedFrame(640, 480, 5), 5000)) << "the second client got no frames";
    ASSERT_TRUE(sender.WaitSent(1));
    EXPECT_EQ(sender.Finish(1), 0);
    test::SetNamedEvent(tag + "-go");
    EXPECT_EQ(hostile.Wait(20000), 0) << "someone wrote into the hostile section";
    EXPECT_TRUE(Shows(test::PellamTile(640, 480), 8000)) << "the client stopped delivering";
  }
}

}  // namespace
}  // namespace halvik
