/*
 * Bridges the shared section's reader and a camera sample: ReadSample wraps the caller's buffer in
 * a sink, and the reader hands its frame to Take, which fits the picture to the sample's shape.
 */
#include "camera/core/section_sample.h"

#include "camera/core/frame_copy.h"

namespace halvik::camera {

bool CSampleSink::Take(const section::FrameView& frame) {
  return CopyVideoBuf(dst_, dstLen_, width_, height_, bit_, frame.pixels, static_cast<std::size_t>(frame.bytes),
                      frame.width, frame.height, frame.bit) == 1;
}

ReadResult ReadSample(const void* base, std::uint64_t mapped, std::uint32_t now, std::uint8_t* dst,
                      std::size_t dstLen, std::int32_t width, std::int32_t height, std::int32_t bit) {
  CSampleSink sink(dst, dstLen, width, height, bit);
  return section::ReadNewest(base, mapped, now, sink);
}

}  // namespace halvik::camera
