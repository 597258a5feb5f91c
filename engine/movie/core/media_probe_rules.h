// The rules that decide whether a movie file is usable as a source, apart from the
// system's media detector that reads the streams: the extension checks, the stream
// count of MPEG files and the length and frame-rate rules. The detector adapter turns
// what it reads into StreamRecords; everything else is decided here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvik::engine {

// What the probe reports about a file.
struct MediaInfo {
  std::int32_t lengthMs = 0;
  std::int32_t hasAudio = 0;
  std::int32_t hasVideo = 0;
  double frameRate = 0.0;
};

enum class StreamKind {
  Audio,     // audio or analogue audio
  Video,     // video
  Combined,  // byte stream, interleaved, analogue video, MPEG-2 PES: both audio and video
  Other,     // anything else, or a stream that could not be read: ignored
};

struct StreamRecord {
  StreamKind kind = StreamKind::Other;
  double lengthSeconds = 0.0;
  double frameRate = 0.0;
};

// Extension of the path's last component, with its dot, at most 256 characters; empty
// when there is none.
std::string MediaExtension(const std::string& path);

// These tests are case-sensitive on purpose: "MOV" passes where "mov" is refused.
bool IsRefusedExtension(const std::string& extension);
bool IsMpegExtension(const std::string& extension);
bool IsWindowsMediaExtension(const std::string& extension);

// An MPEG file whose detector reports one stream is examined as two.
int StreamsToExamine(int reportedCount, const std::string& extension);

// Combines the streams into the media info; false when the file is not usable.
bool EvaluateStreams(const std::string& extension, const std::vector<StreamRecord>& streams, MediaInfo* info);

}  // namespace halvik::engine
