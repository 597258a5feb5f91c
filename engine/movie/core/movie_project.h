// The movie project of the engine: tracks holding clips, and the builder that turns them
// into a composition timeline whose video group has exactly the destination's size, depth
// and frame rate. A project always holds one movie: a video track and, when the file has
// sound, an audio track, each with one clip covering the whole file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/movie/core/composition.h"
#include "engine/movie/core/media_probe_rules.h"

namespace halvik::engine {

// Probes a file (the system's media detector in the engine, a stand-in in tests).
using MediaProber = std::function<bool(const std::string& path, MediaInfo* info)>;

class CMediaSrc {
 public:
  CMediaSrc(const MediaProber& probe, const std::string& path);
  virtual ~CMediaSrc() = default;

  // Empty when the file failed the probe: such a clip is skipped when building.
  const std::string& Path() const { return path_; }
  const MediaInfo& Info() const { return info_; }

 private:
  std::string path_;
  MediaInfo info_;
};

struct ClipEntry {
  std::unique_ptr<CMediaSrc> source;
  std::uint32_t startMs = 0;
  std::uint32_t durationMs = 0;
  std::uint32_t mediaStartMs = 0;
  std::uint32_t mediaDurationMs = 0;
  int stretchMode = kStretchPreserveAspectRatio;
};

enum TrackKind : std::int32_t { kVideoTrack = 0, kAudioTrack = 1 };

class CTrack {
 public:
  explicit CTrack(TrackKind kind) : kind_(kind) {}
  virtual ~CTrack() = default;

  TrackKind Kind() const { return kind_; }
  std::vector<ClipEntry>& Clips() { return clips_; }
  const std::vector<ClipEntry>& Clips() const { return clips_; }

 private:
  TrackKind kind_;
  std::vector<ClipEntry> clips_;
};

class CTimeLine {
 public:
  virtual ~CTimeLine() = default;
  std::vector<std::unique_ptr<CTrack>>& Tracks() { return tracks_; }
  const std::vector<std::unique_ptr<CTrack>>& Tracks() const { return tracks_; }

 private:
  std::vector<std::unique_ptr<CTrack>> tracks_;
};

// What the control object asks of the timeline's groups.
struct GroupFormatRecord {
  std::int32_t useFormat = 1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int16_t bits = 24;
  double rate = 0.0;
  std::int32_t forceVideo = 1;
  std::int32_t forceAudio = 0;
};

class CTimeLineBuilder {
 public:
  virtual ~CTimeLineBuilder() = default;

  // A ready timeline, or false with the builder cleared.
  bool Build(const GroupFormatRecord& format, const CTimeLine* tracks);
  void Clear();

  const std::optional<CompTimeline>& Timeline() const { return timeline_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

 private:
  std::optional<CompTimeline> timeline_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

class CProjectData {
 public:
  explicit CProjectData(MediaProber probe) : probe_(std::move(probe)) {}
  virtual ~CProjectData() = default;

  void Reset();
  bool AddTrack(TrackKind kind);
  // One clip placed at 0; d = 0 takes the file's length, m = 0 takes d.
  bool AddClip(std::size_t trackIndex, const std::string& path, std::uint32_t d, std::uint32_t m);
  bool Build(const GroupFormatRecord& format) { return builder_.Build(format, tracks_.get()); }

  const CTimeLine* Tracks() const { return tracks_.get(); }
  CTimeLineBuilder& Builder() { return builder_; }

 private:
  MediaProber probe_;
  std::unique_ptr<CTimeLine> tracks_;
  CTimeLineBuilder builder_;
};

// Converts an ANSI path for the composition's media name (system code page on Windows).
std::wstring MediaNameFromPath(const std::string& path);

}  // namespace halvik::engine
