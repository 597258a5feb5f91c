/*
 * Collects clips on tracks and translates them into the composition model, from milliseconds to
 * 100-ns units. CProjectData owns the tracks and the builder: Reset empties both, AddTrack and
 * AddClip fill the tracks, and Build reads them without changing them. A clip whose file failed
 * the probe stays on its track with an empty path and is left out only when building. The finished
 * timeline stays in the builder until the next Clear or successful Build.
 */
#include "engine/movie/core/movie_project.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace halvik::engine {
namespace {

constexpr std::size_t kMaxMediaName = 260;

// A track without clips does not count, so on its own it does not cause a group to be made.
bool TrackHasClips(const CTimeLine& tracks, TrackKind kind) {
  for (const auto& track : tracks.Tracks())
    if (track->Kind() == kind && !track->Clips().empty()) return true;
  return false;
}

VideoSubtype SubtypeForDepth(int bits) {
  switch (bits) {
    case 8: return VideoSubtype::Rgb8;
    case 16: return VideoSubtype::Rgb555;
    case 24: return VideoSubtype::Rgb24;
    case 32: return VideoSubtype::Rgb32;
    default: return VideoSubtype::None;
  }
}

// Without useFormat only the kind and the preview flag are set, and the size, rate and subtype
// keep their empty defaults.
CompGroup VideoGroup(const GroupFormatRecord& f) {
  CompGroup group;
  group.kind = GroupKind::Video;
  if (!f.useFormat) {
    group.previewMode = true;
    return group;
  }
  group.hasFormat = true;
  VideoGroupFormat& v = group.format;
  v.width = f.width;
  v.height = f.height;
  v.bitCount = f.bits;
  // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, which take 16 bytes. For 640 x
  // 480 at 24 bits a row is 1920 bytes and the image 921600.
  const std::int64_t row = (static_cast<std::int64_t>(f.bits) * f.width + 31) / 32 * 4;
  const std::int64_t rows = f.height < 0 ? -static_cast<std::int64_t>(f.height) : f.height;
  v.sizeImage = static_cast<std::uint32_t>(row * rows);
  v.avgTimePerFrame = FrameDuration(f.rate);
  v.subtype = SubtypeForDepth(f.bits);
  group.outputFps = f.rate > 0.0 ? f.rate : 0.0;
  return group;
}

// Widened before multiplying, since a 32-bit product would overflow after about seven minutes;
// 1500 ms become 15000000.
RefTime ToRefTime(std::uint32_t ms) { return static_cast<RefTime>(ms) * 10000; }

}  // namespace

RefTime FrameDuration(double rate) {
  if (!(rate > 0.0)) return 0;
  // The fraction is cut off, so 30 frames per second give 333333.
  return static_cast<RefTime>(10000000.0 / rate);
}

std::wstring MediaNameFromPath(const std::string& path) {
#ifdef _WIN32
  wchar_t wide[kMaxMediaName + 1] = {};
  // The limit includes the terminating zero. A path that does not fit makes the call return 0, and
  // the name comes back empty.
  const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, kMaxMediaName);
  return n > 0 ? std::wstring(wide) : std::wstring();
#else
  return std::wstring(path.begin(), path.begin() + std::min(path.size(), kMaxMediaName));
#endif
}

CMediaSrc::CMediaSrc(const MediaProber& probe, const std::string& path) {
  // An empty prober counts as a failed probe, and info_ is reset because the prober may have
  // partly filled it.
  if (probe && probe(path, &info_)) path_ = path;
  else info_ = MediaInfo{};
}

void CProjectData::Reset() {
  builder_.Clear();
  tracks_ = std::make_unique<CTimeLine>();
}

bool CProjectData::AddTrack(TrackKind kind) {
  if (!tracks_) tracks_ = std::make_unique<CTimeLine>();
  tracks_->Tracks().push_back(std::make_unique<CTrack>(kind));
  return true;
}

bool CProjectData::AddClip(std::size_t trackIndex, const std::string& path, std::uint32_t d, std::uint32_t m) {
  if (!tracks_ || path.empty() || trackIndex >= tracks_->Tracks().size()) return false;
  MediaInfo probed;
  const std::uint32_t fileLength =
      (probe_ && probe_(path, &probed)) ? static_cast<std::uint32_t>(probed.lengthMs) : 0;

  // Clips always start at 0, so a track takes one clip.
  CTrack& track = *tracks_->Tracks()[trackIndex];
  // With d = 0 the file's length serves for the overlap test. After a first clip of 5000 ms, a
  // second with d = 3000 is refused, since 0 < 3000 and the first has a length.
  const std::uint32_t end = d ? d : fileLength;
  for (const ClipEntry& clip : track.Clips())
    if (clip.startMs < end && clip.startMs + clip.durationMs != 0) return false;

  // Probes the file a second time and keeps the result with the clip. A failed probe does not make
  // AddClip fail.
  auto source = std::make_unique<CMediaSrc>(probe_, path);
  if (d == 0) d = static_cast<std::uint32_t>(source->Info().lengthMs);
  ClipEntry entry;
  entry.source = std::move(source);
  entry.durationMs = d;
  entry.mediaDurationMs = m ? m : d;
  track.Clips().push_back(std::move(entry));
  return true;
}

void CTimeLineBuilder::Clear() {
  timeline_.reset();
  width_ = height_ = 0;
}

bool CTimeLineBuilder::Build(const GroupFormatRecord& f, const CTimeLine* tracks) {
  // Returns before Clear, so a refused call leaves the timeline of an earlier Build in place.
  if (!tracks || !(TrackHasClips(*tracks, kVideoTrack) || TrackHasClips(*tracks, kAudioTrack))) return false;
  Clear();

  CompTimeline timeline;
  // An index of -1 marks a group that was not made; tracks of that kind are passed over in the
  // loop below.
  int videoGroup = -1, audioGroup = -1;
  if (f.forceVideo || TrackHasClips(*tracks, kVideoTrack)) {
    videoGroup = static_cast<int>(timeline.groups.size());
    timeline.groups.push_back(VideoGroup(f));
  }
  if (f.forceAudio || TrackHasClips(*tracks, kAudioTrack)) {
    audioGroup = static_cast<int>(timeline.groups.size());
    CompGroup audio;
    audio.kind = GroupKind::Audio;
    audio.previewMode = true;
    timeline.groups.push_back(audio);
  }
  timeline.effectsEnabled = timeline.transitionsEnabled = true;

  for (const auto& track : tracks->Tracks()) {
    const int groupIndex = track->Kind() == kVideoTrack ? videoGroup : audioGroup;
    if (groupIndex < 0) continue;
    CompTrack compTrack;
    for (const ClipEntry& clip : track->Clips()) {
      if (!clip.source || clip.source->Path().empty()) continue;  // failed the probe
      CompClip c;
      c.mediaName = MediaNameFromPath(clip.source->Path());
      c.start = ToRefTime(clip.startMs);
      c.stop = ToRefTime(clip.startMs + clip.durationMs);
      c.mediaStart = ToRefTime(clip.mediaStartMs);
      c.mediaStop = ToRefTime(clip.mediaStartMs + clip.mediaDurationMs);
      c.stretchMode = clip.stretchMode;
      compTrack.clips.push_back(std::move(c));
    }
    timeline.groups[groupIndex].tracks.push_back(std::move(compTrack));
  }

  // In preview mode Width and Height stay at the 0 that Clear gave them.
  if (videoGroup >= 0 && timeline.groups[videoGroup].hasFormat) {
    width_ = f.width;
    height_ = f.height;
  }
  timeline_ = std::move(timeline);
  return true;
}

}  // namespace halvik::engine
