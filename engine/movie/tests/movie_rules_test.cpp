// The movie source's platform-free rules: the probe verdict, the project and its
// timeline, and the frame-rate conversion.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/movie/core/frame_rate_shaper.h"
#include "engine/movie/core/media_probe_rules.h"
#include "engine/movie/core/movie_project.h"

namespace halvik::engine {
namespace {

using K = StreamKind;

// Feeds made-up input to the rules, so no media file or detector is needed. The probe tests pass
// extensions and stream records. The project tests go through Reset, AddTrack, AddClip and Build
// with a prober backed by a map, then read the groups from the builder's timeline. The shaper
// tests pass time stamps in 100-ns units and look at the run of output slots each frame receives.
TEST(MediaProbeRules, Extensions) {
  EXPECT_EQ(MediaExtension("C:\\movies\\clip.avi"), ".avi");
  // A dot counts only after the last backslash; here it belongs to the folder name.
  EXPECT_EQ(MediaExtension("C:\\my.movies\\clip"), "");
  EXPECT_EQ(MediaExtension("clip.tar.mpg"), ".mpg");
  // With its dot the extension has 401 characters, and the result is cut to 256.
  EXPECT_EQ(MediaExtension("x." + std::string(400, 'a')).size(), 256u);

  EXPECT_TRUE(IsRefusedExtension(".mov"));
  EXPECT_FALSE(IsRefusedExtension(".MOV"));  // the test is case-sensitive
  EXPECT_TRUE(IsRefusedExtension(".exe"));
  EXPECT_TRUE(IsRefusedExtension(".dll"));
  EXPECT_FALSE(IsRefusedExtension(".avi"));

  // A single reported stream is raised to two for these MPEG extensions; a count already above
  // that, as in the last check, stays.
  EXPECT_EQ(StreamsToExamine(1, ".mpg"), 2);
  EXPECT_EQ(StreamsToExamine(1, ".m2p"), 2);
  EXPECT_EQ(StreamsToExamine(1, ".avi"), 1);
  EXPECT_EQ(StreamsToExamine(3, ".mpeg"), 3);
}

TEST(MediaProbeRules, Verdicts) {
  struct Case {
    const char* what;
    std::string extension;
    std::vector<StreamRecord> streams;
    bool usable;
    MediaInfo expected;
  } cases[] = {
      {"video and sound", ".avi", {{K::Video, 10.5, 25}, {K::Audio, 10.25, 0}}, true, {10500, 1, 1, 25}},
      {"wmv without rate gets 30", ".wmv", {{K::Video, 4, 0}}, true, {4000, 0, 1, 30}},
      {"avi without rate refused", ".avi", {{K::Video, 4, 0}}, false, {4000, 0, 1, 0}},
      {"video of length 0 gets 30", ".avi", {{K::Video, 0, 0}}, true, {0, 0, 1, 30}},
      {"audio only passes with 30", ".wav", {{K::Audio, 3, 0}}, true, {3000, 1, 0, 30}},
      {"audio of length 0 refused", ".wav", {{K::Audio, 0, 0}}, false, {0, 1, 0, 0}},
      {"mpeg without video refused", ".mpg", {{K::Audio, 3, 0}, {K::Other, 0, 0}}, false, {3000, 1, 0, 0}},
      {"combined stream", ".mpg", {{K::Combined, 2.0009, 29.97}}, true, {2000, 1, 1, 29.97}},
      {"nothing readable", ".avi", {{K::Other, 5, 0}}, false, {0, 0, 0, 0}},
      {"absurd length is capped", ".avi", {{K::Video, 1e12, 30}}, true, {2147483647, 0, 1, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MediaInfo info;
    // The record is filled even when the verdict is false: the AVI without a rate is refused but
    // still reports 4000 ms and a video stream.
    EXPECT_EQ(EvaluateStreams(c.extension, c.streams, &info), c.usable);
    // The longest audio or video stream counts, so 10.5 s against 10.25 s gives 10500. Fractions
    // are cut (2.0009 s gives 2000), and 1e12 s stops at the largest signed 32-bit value.
    EXPECT_EQ(info.lengthMs, c.expected.lengthMs);
    EXPECT_EQ(info.hasAudio, c.expected.hasAudio);
    EXPECT_EQ(info.hasVideo, c.expected.hasVideo);
    EXPECT_DOUBLE_EQ(info.frameRate, c.expected.frameRate);
  }
}

// Stand-in for the media detector: files by name.
MediaProber FakeProbe(std::map<std::string, MediaInfo> files) {
  // The map is captured by value, so the prober stays usable after FakeProbe returns. An unknown
  // path leaves the record untouched.
  return [files](const std::string& path, MediaInfo* info) {
    auto it = files.find(path);
    if (it == files.end()) return false;
    *info = it->second;
    return true;
  };
}

GroupFormatRecord Destination(int w, int h, double rate) {
  GroupFormatRecord f;
  f.width = w;
  f.height = h;
  f.rate = rate;
  return f;
}

// The project the engine builds for one movie: audio track 0, video track 1.
void AddMovie(CProjectData& project, const std::string& path, std::uint32_t lengthMs, bool withSound) {
  // Reset creates the track list, without which AddClip fails, and the order of the AddTrack calls
  // fixes the indexes used below.
  project.Reset();
  project.AddTrack(kAudioTrack);
  project.AddTrack(kVideoTrack);
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(project.AddClip(1, path, lengthMs, lengthMs));
  if (withSound) {
    ASSERT_TRUE(project.AddClip(0, path, lengthMs, lengthMs));
  }
}

TEST(MovieProject, MovieWithSoundGivesVideoAndAudioGroups) {
  CProjectData project(FakeProbe({{"a.avi", {10000, 1, 1, 25}}}));
  AddMovie(project, "a.avi", 10000, true);
  ASSERT_TRUE(project.Build(Destination(320, 240, 24)));

  const CompTimeline& t = *project.Builder().Timeline();
  ASSERT_EQ(t.groups.size(), 2u);
  // Groups come video first although audio is track 0, so group and track indexes are the reverse
  // of each other.
  const CompGroup& video = t.groups[0];
  EXPECT_EQ(video.kind, GroupKind::Video);
  // 10000000 / 24 is 416666.67, cut to whole 100-ns units.
  EXPECT_EQ(video.format.avgTimePerFrame, 416666);
  EXPECT_DOUBLE_EQ(video.outputFps, 24.0);
  EXPECT_EQ(video.format.sizeImage, 320u * 240 * 3);
  EXPECT_EQ(video.format.subtype, VideoSubtype::Rgb24);
  ASSERT_EQ(video.tracks.size(), 1u);
  ASSERT_EQ(video.tracks[0].clips.size(), 1u);
  const CompClip& clip = video.tracks[0].clips[0];
  EXPECT_EQ(clip.mediaName, L"a.avi");
  // 10000 ms times 10000 units per millisecond.
  EXPECT_EQ(clip.stop, 100000000);
  EXPECT_EQ(clip.mediaStop, 100000000);
  EXPECT_EQ(clip.stretchMode, kStretchPreserveAspectRatio);
  EXPECT_EQ(t.groups[1].kind, GroupKind::Audio);
  EXPECT_TRUE(t.groups[1].previewMode);
  EXPECT_EQ(project.Builder().Width(), 320);
}

TEST(MovieProject, SilentMovieHasNoAudioGroup) {
  CProjectData project(FakeProbe({{"s.avi", {5000, 0, 1, 30}}}));
  AddMovie(project, "s.avi", 5000, false);
  ASSERT_TRUE(project.Build(Destination(640, 480, 30)));
  const CompTimeline& t = *project.Builder().Timeline();
  ASSERT_EQ(t.groups.size(), 1u);
  EXPECT_EQ(t.groups[0].format.avgTimePerFrame, 333333);
  // The audio track exists but holds no clip, and that is why no audio group was made.
  EXPECT_EQ(project.Tracks()->Tracks()[0]->Clips().size(), 0u);
}

TEST(MovieProject, RefusalsAndFailures) {
  CProjectData project(FakeProbe({{"a.avi", {10000, 1, 1, 25}}}));
  EXPECT_FALSE(project.AddClip(0, "a.avi", 0, 0)) << "no track list yet";
  project.Reset();
  project.AddTrack(kAudioTrack);
  project.AddTrack(kVideoTrack);
  EXPECT_FALSE(project.Build(Destination(320, 240, 30))) << "all tracks empty";
  // A failed Build leaves no timeline, so callers must test it before use.
  EXPECT_FALSE(project.Builder().Timeline());
  EXPECT_FALSE(project.AddClip(5, "a.avi", 0, 0));
  EXPECT_FALSE(project.AddClip(1, "", 0, 0));
  EXPECT_TRUE(project.AddClip(1, "a.avi", 0, 0));
  EXPECT_EQ(project.Tracks()->Tracks()[1]->Clips()[0].durationMs, 10000u) << "length taken from the file";
  EXPECT_FALSE(project.AddClip(1, "a.avi", 0, 0)) << "a track takes one clip";

  // A clip whose file failed the probe keeps no path and is skipped when building.
  EXPECT_TRUE(project.AddClip(0, "missing.avi", 3000, 0));
  // The unreadable clip still fills its track, so the audio group is built, unlike for a silent
  // movie, but without clips.
  ASSERT_TRUE(project.Build(Destination(320, 240, 30)));
  EXPECT_TRUE(project.Builder().Timeline()->groups[1].tracks[0].clips.empty());
}

// Which decoded frame (by index) each output slot shows.
std::vector<int> Shape(double inRate, double outRate, int frames, RefTime offset = 0) {
  FrameRateShaper shaper(outRate);
  std::vector<int> shown;
  for (int i = 0; i < frames; ++i) {
    // At 25 frames per second, frame 3 is stamped 1200000 plus the offset; fractions of a unit are
    // cut.
    const auto slots = shaper.Accept(offset + static_cast<RefTime>(i * 10000000.0 / inRate));
    // A count of 0 drops the frame, and a count above 1 repeats it.
    for (std::int64_t s = 0; s < slots.count; ++s) shown.push_back(i);
  }
  return shown;
}

TEST(FrameRateShaper, RepeatsAndDropsByTime) {
  EXPECT_EQ(Shape(30, 30, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Shape(30, 15, 7), (std::vector<int>{0, 2, 4, 6}));
  // Each slot shows the first frame stamped at or after its start. Frame 1 comes at 666666, the
  // start of slot 2 when fractions are cut, so it fills slots 1 and 2.
  EXPECT_EQ(Shape(15, 30, 4), (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
  // Frame 4 lies at slot position 4.8 and fills slot 4 only; frame 5 lies at 6.0 and fills slots 5
  // and 6.
  EXPECT_EQ(Shape(25, 30, 6), (std::vector<int>{0, 1, 2, 3, 4, 5, 5}));
  // A stream that starts late (MPEG) counts from its first frame.
  EXPECT_EQ(Shape(30, 15, 5, 5400000), (std::vector<int>{0, 2, 4}));
}

TEST(FrameRateShaper, SlotsAndRestart) {
  FrameRateShaper shaper(24);
  // The first stamp accepted becomes the start of slot 0, whatever its value.
  EXPECT_EQ(shaper.Accept(5400000).count, 1);
  EXPECT_EQ(shaper.SlotStart(0), 5400000);
  // Exactly one second later. Adding up 24 cut durations of 416666 would give 9999984, so slot
  // starts must not be built that way or they drift.
  EXPECT_EQ(shaper.SlotStart(24), 5400000 + 10000000);
  EXPECT_EQ(shaper.SlotDuration(), 416666);
  EXPECT_EQ(shaper.Accept(1000).count, 0) << "stamped before the segment began";

  // After a seek the stamps restart at 0: the next frame is slot 0 again.
  shaper.Restart();
  const auto slots = shaper.Accept(0);
  EXPECT_EQ(slots.first, 0);
  EXPECT_EQ(slots.count, 1);

  // A long gap repeats about one second's worth, not everything in between.
  const auto gap = shaper.Accept(600000000);
  EXPECT_EQ(gap.count, shaper.MaxRepeats());
  // 60 s at 24 frames per second is slot 1440. The run ends at the frame's own slot, so the slots
  // left out are the early ones of the gap.
  EXPECT_EQ(gap.first + gap.count - 1, 1440);
}

}  // namespace
}  // namespace halvik::engine
