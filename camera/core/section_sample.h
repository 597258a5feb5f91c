// The camera's picture for the shared section's reader: a sample of 24-bit rows, into
// which a frame of another size is centred on black or cut to its middle, as the frames
// that come by message are. Free of Windows calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transport/section_read.h"

namespace halvik::camera {

using section::ReadResult;
using section::ReadStatus;

class CSampleSink final : public section::FrameSink {
 public:
  CSampleSink(std::uint8_t* dst, std::size_t dstLen, std::int32_t width, std::int32_t height, std::int32_t bit)
      : dst_(dst), dstLen_(dstLen), width_(width), height_(height), bit_(bit) {}
  bool Take(const section::FrameView& frame) override;

 private:
  std::uint8_t* dst_;
  std::size_t dstLen_;
  std::int32_t width_, height_, bit_;
};

// The newest complete frame of a mapped section, copied into a sample.
ReadResult ReadSample(const void* base, std::uint64_t mapped, std::uint32_t now, std::uint8_t* dst,
                      std::size_t dstLen, std::int32_t width, std::int32_t height, std::int32_t bit);

}  // namespace halvik::camera
