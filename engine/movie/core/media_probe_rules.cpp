/*
 * Sorts files by their extension and folds the streams read from a file into one MediaInfo.
 * EvaluateStreams first gathers kinds, the longest length and the frame rate, then applies the
 * refusals, and only after those fills in a default rate.
 */
#include "engine/movie/core/media_probe_rules.h"

namespace halvik::engine {
namespace {

// Matches anywhere in the text, so an extension such as ".wmvx" counts as "wmv" too.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

constexpr std::size_t kMaxExtension = 256;

}  // namespace

std::string MediaExtension(const std::string& path) {
  const std::size_t name = path.find_last_of("\\/:");
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last separator belongs to a folder: "C:\movies.old\clip" has no extension.
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return {};
  return path.substr(dot, kMaxExtension);
}

bool IsRefusedExtension(const std::string& extension) {
  return Contains(extension, "mov") || Contains(extension, "exe") || Contains(extension, "dll");
}

bool IsMpegExtension(const std::string& extension) {
  return Contains(extension, "mpg") || Contains(extension, "mpeg") || Contains(extension, "m2p");
}

bool IsWindowsMediaExtension(const std::string& extension) {
  return Contains(extension, "asf") || Contains(extension, "wmv");
}

int StreamsToExamine(int reportedCount, const std::string& extension) {
  return (reportedCount == 1 && IsMpegExtension(extension)) ? 2 : reportedCount;
}

bool EvaluateStreams(const std::string& extension, const std::vector<StreamRecord>& streams, MediaInfo* info) {
  if (!info) return false;
  *info = MediaInfo{};
  bool usable = false;
  double longest = 0.0;
  for (const StreamRecord& stream : streams) {
    if (stream.kind == StreamKind::Other) continue;
    if (stream.lengthSeconds > longest) longest = stream.lengthSeconds;
    usable = true;
    switch (stream.kind) {
      case StreamKind::Audio: info->hasAudio = 1; break;
      case StreamKind::Video:
        info->hasVideo = 1;
        // With several video streams the last one sets the rate, whereas the length is the longest
        // of all.
        info->frameRate = stream.frameRate;
        // The detector may report no rate for Windows Media files.
        if (IsWindowsMediaExtension(extension) && !(info->frameRate > 0.0)) info->frameRate = 30.0;
        break;
      case StreamKind::Combined:
        info->hasAudio = info->hasVideo = 1;
        info->frameRate = stream.frameRate;
        break;
      case StreamKind::Other: break;
    }
  }
  // A detector that reports an absurd length must not overflow the millisecond count.
  const double lengthMs = longest * 1000.0;
  // Fractions are cut off, so 2.5007 s becomes 2500 ms.
  info->lengthMs = lengthMs >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(lengthMs);
  if (!usable) return false;
  if (info->hasAudio && info->lengthMs == 0) return false;
  // An MPEG file in which only sound was found is refused, though other files may be sound only.
  if (!info->hasVideo && IsMpegExtension(extension)) return false;
  // Has to run before the default below, which would hide the missing rate. Written as !(rate >
  // 0.0), the test also catches a NaN.
  if (info->hasVideo && !(info->frameRate > 0.0) && info->lengthMs != 0) return false;
  if (!(info->frameRate > 0.0)) info->frameRate = 30.0;
  return true;
}

}  // namespace halvik::engine
