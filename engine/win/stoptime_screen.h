// The image the camera shows while capture is stopped or paused: built once per
// destination from the BMP file the destination names (black when there is none), at the
// destination size and in 24 bits, ready to send.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "common/win/owners.h"
#include "engine/core/packed_frame.h"
#include "engine/quenby.h"

namespace halvik::engine {

class CStoptimeScreenData {
 public:
  CStoptimeScreenData() = default;
  virtual ~CStoptimeScreenData() = default;
  CStoptimeScreenData(const CStoptimeScreenData&) = delete;
  CStoptimeScreenData& operator=(const CStoptimeScreenData&) = delete;

  // Keeps a copy of d and builds its image; 1. Given nothing, forgets the destination but
  // keeps the image; 0.
  int Rebuild(const CapDst* d);

  // The image as it is now. The sending threads hold their snapshot while they send, so
  // a rebuild on the caller's thread never frees pixels under them.
  std::shared_ptr<const PackedFrame> Image() const;

  // First pixel byte of the image (header copied when asked) and the image size; null
  // and 0 when there is no image. Valid until the next rebuild: for the caller's thread.
  const std::uint8_t* PixelData(DibHeader* header, std::uint32_t* size) const;

  CapDst Destination() const;

 private:
  mutable CriticalSection lock_;
  CapDst destination_{};
  std::shared_ptr<const PackedFrame> image_;
};

// Reads a whole file (no sharing, existing files only); empty when it cannot be read or
// is larger than any still image the engine accepts.
std::vector<std::uint8_t> ReadStillImageFile(const char* path);

}  // namespace halvik::engine
