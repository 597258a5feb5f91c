// The desktop, a window and a movie through the whole chain: Quenby.dll in one process,
// the registered camera in a client graph in this one.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "camera/tests/capture_graph.h"
#include "common/win/owners.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"
#include "transport/frame_section.h"

namespace halvik {
namespace {

using test::CapturedSample;

struct Rgb {
  int r, g, b;
};

// Pixel (x, y from the top) of a 640 x 480 bottom-up 24-bit frame.
Rgb At(const CapturedSample& s, int x, int y) {
  const std::uint8_t* p = &s.bytes[static_cast<size_t>(479 - y) * 1920 + x * 3];
  return {p[2], p[1], p[0]};
}

bool IsColour(Rgb p, int r, int g, int b) { return p.r == r && p.g == g && p.b == b; }

bool Uniform(const CapturedSample& s, int b, int g, int r) {
  for (size_t i = 0; i + 2 < s.bytes.size(); i += 3)
    if (s.bytes[i] != b || s.bytes[i + 1] != g || s.bytes[i + 2] != r) return false;
  return !s.bytes.empty();
}

// The engine's state as every camera reads it from the shared section; -1 without one.
int SectionState() {
  UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, section::SectionName().c_str()));
  if (!mapping) return -1;
  UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, sizeof(section::Header)));
  if (!view) return -1;
  const auto* header = static_cast<const section::Header*>(view.Get());
  if (section::LoadShared(&header->magic) != section::kMagic) return -1;
  return static_cast<int>(section::LoadShared(&header->state));
}

bool WaitForSectionState(std::uint32_t wanted) {
  const DWORD start = GetTickCount();
  while (SectionState() != static_cast<int>(wanted)) {
    if (GetTickCount() - start > 15000) return false;
    Sleep(10);
  }
  return true;
}

class EngineHost {
 public:
  bool Start(const std::string& arguments) {
    tag_ = test::UniqueTag("host");
    return process_.Start("quenby_host.exe", tag_ + " " + arguments) &&
           test::WaitForNamedEvent(tag_ + "-ready", 30000);
  }
  void Signal(const char* what) { test::SetNamedEvent(tag_ + "-" + what); }
  // What Quenby_GetExecuteCapDst answered: ok, width, height, fps.
  std::vector<int> Query() {
    Signal("query");
    if (!test::WaitForNamedEvent(tag_ + "-answered", 10000)) return {};
    std::ifstream in(test::TempFilePath(tag_ + ".txt"));
    std::vector<int> values(4);
    for (int& v : values) in >> v;
    return values;
  }
  ~EngineHost() {
    Signal("quit");
    process_.Wait(20000);
  }

 private:
  std::string tag_;
  test::ChildProcess process_;
};

class QuenbyChainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s \"" + test::SiblingPath("Pellam.ax") + "\""), 0);
  }
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey); }

  // Starts the client graph on the registered camera once the engine runs.
  void Connect() {
    camera_ = test::FindCamera(L"Halvik VirtualCam");
    ASSERT_TRUE(camera_);
    ASSERT_HRESULT_SUCCEEDED(graph_.Build(camera_.Get()));
    ASSERT_HRESULT_SUCCEEDED(graph_.Run());
  }
  void TearDown() override { graph_.Stop(); }

  bool WaitFor(const std::function<bool(const CapturedSample&)>& accept, CapturedSample* found) {
    return graph_.WaitFor([&](const CapturedSample& s) { return s.bytes.size() == 640 * 480 * 3 && accept(s); },
                          8000, found);
  }

  ComInit com_;
  ComPtr<IBaseFilter> camera_;
  test::CaptureGraph graph_;
};

TEST_F(QuenbyChainTest, DesktopShowsTheColourWindowWhereItIs) {
  EngineHost host;
  ASSERT_TRUE(host.Start("desktop"));
  Connect();
  // The 1280 x 1024 desktop fills 600 x 480 at x = 20: the window at the top-left
  // quarter of the desktop lands in x 20..320, y 0..240 of the frame.
  CapturedSample frame;
  ASSERT_TRUE(WaitFor([](const CapturedSample& s) { return IsColour(At(s, 160, 120), 255, 0, 0); }, &frame))
      << "the red window never reached the camera";
  EXPECT_TRUE(IsColour(At(frame, 25, 5), 255, 0, 0));
  EXPECT_TRUE(IsColour(At(frame, 310, 235), 255, 0, 0));
  EXPECT_FALSE(IsColour(At(frame, 330, 120), 255, 0, 0));
  EXPECT_FALSE(IsColour(At(frame, 160, 250), 255, 0, 0));
  EXPECT_TRUE(IsColour(At(frame, 5, 240), 0, 0, 0)) << "bars left and right of a 5:4 desktop";
  EXPECT_TRUE(IsColour(At(frame, 634, 240), 0, 0, 0));

  LONG width = 0, height = 0;
  ASSERT_TRUE(graph_.ConnectedSize(&width, &height));
  EXPECT_EQ(host.Query(), (std::vector<int>{1, static_cast<int>(width), static_cast<int>(height), 24}));
}

TEST_F(QuenbyChainTest, WindowSourceShowsThatWindow) {
  EngineHost host;
  ASSERT_TRUE(host.Start("window"));
  Connect();
  CapturedSample frame;
  // 640 x 512 into 640 x 480: the window fills 600 x 480 at x = 20.
  ASSERT_TRUE(WaitFor([](const CapturedSample& s) { return IsColour(At(s, 320, 240), 255, 0, 0); }, &frame));
  EXPECT_TRUE(IsColour(At(frame, 25, 2), 255, 0, 0));
  EXPECT_TRUE(IsColour(At(frame, 614, 477), 255, 0, 0));
  EXPECT_TRUE(IsColour(At(frame, 5, 240), 0, 0, 0));
}

// A 2 x 2 24-bit BMP of blue 77, green 2, red 3: the still image fills every frame with it.
std::string WriteStillImage() {
  const std::string path = test::TempFilePath("chain_still.bmp");
  unsigned char file[70] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24};
  const unsigned char row[8] = {77, 2, 3, 77, 2, 3, 0, 0};
  std::memcpy(file + 54, row, 8);
  std::memcpy(file + 62, row, 8);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
  return path;
}

TEST_F(QuenbyChainTest, MovieRunsAndShowsTheStillImageWhilePaused) {
  EngineHost host;
  ASSERT_TRUE(host.Start("movie \"" + test::TestMediaPath("wide_silent.avi") + "\" \"" + WriteStillImage() + "\""));
  Connect();
  // Running: the 16:9 movie letterboxed into 4:3 (60 black rows above and below), and
  // the picture changes from frame to frame.
  CapturedSample first, later;
  // (Until the engine sends, the camera shows its no-signal tile, which has no bars.)
  const auto movieFrame = [](const CapturedSample& s) {
    return IsColour(At(s, 320, 30), 0, 0, 0) && IsColour(At(s, 320, 450), 0, 0, 0) &&
           !IsColour(At(s, 320, 240), 0, 0, 0);
  };
  ASSERT_TRUE(WaitFor(movieFrame, &first)) << "no letterboxed movie frame arrived";
  ASSERT_TRUE(WaitFor([&](const CapturedSample& s) { return movieFrame(s) && s.bytes != first.bytes; }, &later));

  host.Signal("pause");
  CapturedSample still;
  ASSERT_TRUE(WaitFor([](const CapturedSample& s) { return Uniform(s, 77, 2, 3); }, &still))
      << "the still image never arrived while paused";
  host.Signal("run");
  ASSERT_TRUE(WaitFor(movieFrame, &later)) << "the movie did not come back after pause";
}

TEST_F(QuenbyChainTest, TheSectionSaysWhetherFramesOrTheStillImageFlow) {
  // Through the real sender in the engine's process: the state its heartbeat publishes,
  // which the cameras read to decide whether to wait for the next frame.
  const struct {
    const char* what;
    std::string arguments;
  } cases[] = {
      {"desktop", "desktop"},
      {"movie", "movie \"" + test::TestMediaPath("wide_silent.avi") + "\" \"" + WriteStillImage() + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHost host;
    ASSERT_TRUE(host.Start(c.arguments));
    EXPECT_TRUE(WaitForSectionState(section::kSending)) << "running";
    host.Signal("pause");
    EXPECT_TRUE(WaitForSectionState(section::kStillImage)) << "paused, sending the still image";
    host.Signal("run");
    EXPECT_TRUE(WaitForSectionState(section::kSending)) << "running again";
  }
}

}  // namespace
}  // namespace halvik
