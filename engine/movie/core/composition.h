// Our own small composition model for movie playback: a timeline of groups (one output
// each, with its media format and frame rate), tracks inside a group and source clips on
// a track. The movie project fills it; the render engine builds a filter graph from it
// and hands out each group's output pin. Free of system headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvik::engine {

// Times on the timeline and in the media, 100-ns units.
using RefTime = std::int64_t;

// Stretch modes of a clip.
inline constexpr int kStretchPreserveAspectRatio = 2;

enum class GroupKind { Video, Audio };
enum class VideoSubtype { None, Rgb8, Rgb555, Rgb24, Rgb32 };

// The video group's output format: what a VIDEOINFOHEADER would carry.
struct VideoGroupFormat {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int16_t bitCount = 0;
  std::uint32_t sizeImage = 0;
  RefTime avgTimePerFrame = 0;
  VideoSubtype subtype = VideoSubtype::None;
};

struct CompClip {
  std::wstring mediaName;
  RefTime start = 0, stop = 0;            // on the timeline
  RefTime mediaStart = 0, mediaStop = 0;  // in the file
  int stretchMode = kStretchPreserveAspectRatio;
};

struct CompTrack {
  std::vector<CompClip> clips;
};

struct CompGroup {
  GroupKind kind = GroupKind::Video;
  bool hasFormat = false;  // false: only the major type is fixed
  VideoGroupFormat format;
  double outputFps = 0.0;
  bool previewMode = false;
  std::vector<CompTrack> tracks;
};

struct CompTimeline {
  std::vector<CompGroup> groups;
  bool effectsEnabled = false;
  bool transitionsEnabled = false;
};

// 100-ns frame duration at `rate` frames per second, truncated; 0 when not positive.
RefTime FrameDuration(double rate);

}  // namespace halvik::engine
