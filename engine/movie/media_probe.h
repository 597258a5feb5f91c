// The movie probe on the system's media detector: reads every stream of a file and
// decides with the movie rules whether it can be a source. Call on a thread with COM
// initialised.
#pragma once

#include <cstdint>

#include "engine/movie/core/media_probe_rules.h"

namespace halvik::engine {

struct NativeSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// True when the file is usable; info is filled either way (zeroed first). nativeSize,
// when given, receives the video stream's own picture size.
bool ProbeMediaFile(const char* path, MediaInfo* info, NativeSize* nativeSize = nullptr);

}  // namespace halvik::engine
