// The movie graph end to end under Wine: a real movie, the real sender, and a receiver
// window in another process that logs what arrives.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "engine/movie/core/movie_project.h"
#include "engine/movie/ds_graph.h"
#include "engine/movie/media_probe.h"
#include "engine/win/stoptime_screen.h"
#include "sender/sorrel.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik::engine {
namespace {

std::string Media(const char* name) { return test::TestMediaPath(name); }


// A 2 x 2 24-bit BMP whose every pixel is blue 77, green 2, red 3: a still-image frame
// then starts with the byte 77, which no frame of the test movies does (their
// bottom-left corner is black or nearly so).
std::string WriteStillImage() {
  const std::string path = test::TempFilePath("ds_graph_still.bmp");
  const unsigned char row[8] = {77, 2, 3, 77, 2, 3, 0, 0};
  unsigned char file[70] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24};
  std::memcpy(file + 54, row, 8);
  std::memcpy(file + 62, row, 8);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
  return path;
}


// Lets the thread's windows (the renderer's) work while the test waits.
void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
}

struct LogCounts {
  int still = 0, movie = 0, other = 0;
};

LogCounts Count(const std::vector<std::string>& lines, size_t from) {
  LogCounts counts;
  for (size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == "code=0 len=230400 first=77") ++counts.still;
    else if (lines[i].rfind("code=0 len=230400", 0) == 0) ++counts.movie;
    else if (lines[i].rfind("code=0", 0) == 0) ++counts.other;
  }
  return counts;
}

class DsGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterCameraEntry(kCameraFriendlyName);
    tag_ = test::UniqueTag("movie");
    log_ = test::TempFilePath(tag_ + ".log");
    ASSERT_TRUE(receiver_.Start("test_receiver.exe", tag_ + " \"" + log_ + "\""));
    ASSERT_TRUE(test::WaitForNamedEvent(tag_ + "-ready", 20000));

    CapDst d{};
    d.nWidth = 320;
    d.nHeight = 240;
    d.nFps = 15;
    const std::string still = WriteStillImage();
    std::snprintf(d.szStillImagePath, sizeof d.szStillImagePath, "%s", still.c_str());
    ASSERT_EQ(stillImage_.Rebuild(&d), 1);
  }
  void TearDown() override {
    graph_.TearDown();
    test::SetNamedEvent(tag_ + "-quit");
    receiver_.Wait(10000);
  }

  bool BuildMovie(const char* file, int width, int height, double rate) {
    MediaInfo info;
    if (!ProbeMediaFile(Media(file).c_str(), &info)) return false;
    const auto length = static_cast<std::uint32_t>(info.lengthMs);
    project_.Reset();
    project_.AddTrack(kAudioTrack);
    project_.AddTrack(kVideoTrack);
    if (!project_.AddClip(1, Media(file), length, length)) return false;
    if (info.hasAudio) project_.AddClip(0, Media(file), length, length);
    GroupFormatRecord format;
    format.width = width;
    format.height = height;
    format.rate = rate;
    if (!project_.Build(format)) return false;
    graph_.SetDestination(width, height, rate);
    return graph_.Build(&*project_.Builder().Timeline(), nullptr) == 1;
  }

  std::vector<std::string> Log() const { return test::ReadLines(log_); }

  ComInit com_;
  std::string tag_, log_;
  test::ChildProcess receiver_;
  CStoptimeScreenData stillImage_;
  CProjectData project_{[](const std::string& path, MediaInfo* info) {
    return ProbeMediaFile(path.c_str(), info);
  }};
  CDsGraph graph_{&stillImage_};
};

TEST_F(DsGraphTest, PlaysPausesSeeksAndShowsTheStillImageWhenNotRunning) {
  ASSERT_TRUE(BuildMovie("clip_sound.avi", 320, 240, 15));
  EXPECT_EQ(graph_.State(), kGraphPaused);
  EXPECT_TRUE(graph_.HasSender());
  DWORD fps = 0, size = sizeof fps;
  RegGetValueA(HKEY_CURRENT_USER, kCameraSettingsKey, kValueFps, RRF_RT_REG_DWORD, nullptr, &fps, &size);
  EXPECT_EQ(fps, 30u) << "a movie always publishes 30 fps";

  Pump(500);
  LogCounts paused = Count(Log(), 0);
  EXPECT_GE(paused.still, 4) << "the still image every 50 ms while paused";
  EXPECT_LE(paused.movie, 1) << "only the frame the paused graph shows in the preview";

  size_t mark = Log().size();
  ASSERT_EQ(graph_.Run(), 1);
  Pump(2000);
  LogCounts running = Count(Log(), mark);
  EXPECT_GE(running.movie, 20) << "about 15 frames a second while running";
  EXPECT_LE(running.movie, 34);
  EXPECT_LE(running.still, 2);
  EXPECT_GT(graph_.Position(), 10000000);

  ASSERT_EQ(graph_.Pause(), 1);
  Pump(300);
  mark = Log().size();
  Pump(500);
  LogCounts pausedAgain = Count(Log(), mark);
  EXPECT_GE(pausedAgain.still, 4);
  EXPECT_EQ(pausedAgain.movie, 0);

  // A seek to the end lands 5 ms before it and keeps the graph paused.
  LONGLONG duration = 0;
  ASSERT_EQ(graph_.Seek(40000000), 1);
  duration = graph_.Position();
  EXPECT_EQ(graph_.State(), kGraphPaused);
  EXPECT_GT(duration, 39000000);
  EXPECT_LT(duration, 40000000);

  // Seeking while running keeps it running.
  ASSERT_EQ(graph_.Run(), 1);
  ASSERT_EQ(graph_.Seek(10000000), 1);
  EXPECT_EQ(graph_.State(), kGraphRunning);
  mark = Log().size();
  Pump(600);
  EXPECT_GE(Count(Log(), mark).movie, 5);

  // Stop and rewind, as the engine's stop command does: the still image again.
  ASSERT_EQ(graph_.Stop(), 1);
  EXPECT_EQ(graph_.State(), kGraphStopped);
  ASSERT_EQ(graph_.Seek(0), 1);
  EXPECT_EQ(graph_.Position(), 0);
  EXPECT_EQ(graph_.State(), kGraphStopped);
  Pump(200);
  mark = Log().size();
  Pump(500);
  EXPECT_GE(Count(Log(), mark).still, 4);
  EXPECT_EQ(Count(Log(), mark).movie, 0);
  graph_.TearDown();
  EXPECT_EQ(graph_.State(), kGraphNone);
  int param[8] = {};
  void* sender = Sorrel_Initialize(param);
  EXPECT_NE(sender, nullptr) << "tear-down closes the sender handle";
  Sorrel_UnInitialize(sender);
}

TEST_F(DsGraphTest, FailedBuildTearsDownAndFreesTheSender) {
  // The timeline names a file the graph cannot open.
  CProjectData project([](const std::string&, MediaInfo* info) {
    *info = MediaInfo{4000, 0, 1, 25};
    return true;
  });
  project.Reset();
  project.AddTrack(kVideoTrack);
  ASSERT_TRUE(project.AddClip(0, Media("does-not-exist.avi"), 4000, 4000));
  GroupFormatRecord format;
  format.width = 320;
  format.height = 240;
  format.rate = 15;
  ASSERT_TRUE(project.Build(format));
  EXPECT_EQ(graph_.Build(&*project.Builder().Timeline(), nullptr), 0);
  EXPECT_EQ(graph_.State(), kGraphNone);
  EXPECT_FALSE(graph_.HasSender());
  EXPECT_EQ(graph_.Run(), 0);
  EXPECT_EQ(graph_.Seek(0), 0);
  EXPECT_EQ(graph_.Position(), 0);
  int param[8] = {};
  void* sender = Sorrel_Initialize(param);
  EXPECT_NE(sender, nullptr);
  Sorrel_UnInitialize(sender);
}

// The sound group gets an output and the video group none (here: a video group without
// a format, which the render engine cannot build): a graph that could never send a
// frame to the camera is refused.
TEST_F(DsGraphTest, MovieWhoseVideoCannotBeConnectedIsRefused) {
  const std::string file = Media("clip.wmv");  // its source filter has a pin per stream
  CompClip clip;
  clip.mediaName.assign(file.begin(), file.end());
  clip.stop = clip.mediaStop = 30'000'000;
  CompTimeline timeline;
  CompGroup video;
  video.kind = GroupKind::Video;
  video.tracks.push_back(CompTrack{{clip}});
  CompGroup sound;
  sound.kind = GroupKind::Audio;
  sound.tracks.push_back(CompTrack{{clip}});
  timeline.groups = {video, sound};
  graph_.SetDestination(320, 240, 15);
  EXPECT_EQ(graph_.Build(&timeline, nullptr), 0);
  EXPECT_EQ(graph_.State(), kGraphNone);
  EXPECT_FALSE(graph_.HasSender());
}

TEST_F(DsGraphTest, SendFlagOffKeepsFramesInThePreview) {
  graph_.SetSendFlag(0);
  ASSERT_TRUE(BuildMovie("wide_silent.avi", 320, 240, 30));
  ASSERT_EQ(graph_.Run(), 1);
  Pump(800);
  graph_.Pause();
  Pump(300);
  EXPECT_EQ(Count(Log(), 0).movie + Count(Log(), 0).still, 0);
}

}  // namespace
}  // namespace halvik::engine
