// The probe on real files through the system's media detector under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "common/win/owners.h"
#include "engine/movie/media_probe.h"
#include "tests/support/test_support.h"

namespace halvik::engine {
namespace {

// Runs ProbeMediaFile on sample files and checks its verdict, stream flags, length and frame rate,
// then its native size output and its refusal of null arguments. The fixture's COM owner lives as
// long as each test, so the probe calls run inside it.
std::string Media(const char* name) { return test::TestMediaPath(name); }

class MediaProbeTest : public ::testing::Test {
 protected:
  ComInit com_;
};

TEST_F(MediaProbeTest, RealFiles) {
  struct Case {
    const char* file;
    bool usable;
    int hasAudio, hasVideo;
    // A range, since containers may report slightly different lengths: 3900 to 4100 accepts a clip
    // of about four seconds.
    int minLengthMs, maxLengthMs;
    double rate;
  } cases[] = {
      {"clip_sound.avi", true, 1, 1, 3900, 4100, 25.0},
      {"wide_silent.avi", true, 0, 1, 9900, 10100, 30.0},
      {"clip.mpg", true, 1, 1, 2800, 3200, 25.0},
      {"clip.wmv", true, 1, 1, 2800, 3200, 25.0},
      {"tone.wav", true, 1, 0, 1900, 2100, 30.0},  // passes; the engine refuses it for lack of video
      {"clip.MOV", true, 0, 1, 9900, 10100, 30.0},
      {"clip.mov", false, 0, 0, 0, 0, 0.0},
      {"missing.avi", false, 0, 0, 0, 0, 0.0},
      {"noise.avi", false, 0, 0, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MediaInfo info;
    EXPECT_EQ(ProbeMediaFile(Media(c.file).c_str(), &info), c.usable);
    // Flags and length are checked for refused files too; their limits of 0 mean the record must
    // stay at zero.
    EXPECT_EQ(info.hasAudio, c.hasAudio);
    EXPECT_EQ(info.hasVideo, c.hasVideo);
    EXPECT_GE(info.lengthMs, c.minLengthMs);
    EXPECT_LE(info.lengthMs, c.maxLengthMs);
    if (c.usable) {
      EXPECT_NEAR(info.frameRate, c.rate, 0.01);
    }
  }
}

TEST_F(MediaProbeTest, NativeSizeAndMissingArguments) {
  MediaInfo info;
  NativeSize size;
  // Must exist before the probe call, or the size line it traces would be missed.
  test::TraceRecorder trace;
  ASSERT_TRUE(ProbeMediaFile(Media("wide_silent.avi").c_str(), &info, &size));
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 360);
  EXPECT_TRUE(trace.Contains("------------- w=640  h=360  \r\n"));
  EXPECT_FALSE(ProbeMediaFile(nullptr, &info));
  EXPECT_FALSE(ProbeMediaFile(Media("clip.mpg").c_str(), nullptr));
}

}  // namespace
}  // namespace halvik::engine
