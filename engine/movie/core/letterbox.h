// Scales decoded 24-bit movie pictures into frames of exactly the destination size with
// the picture's aspect ratio kept and black bars around it (nearest neighbour). The
// tables are made once per format, so scaling a frame allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvik::engine {

class LetterboxScaler {
 public:
  // Source: width x |height| pixels, bottom-up rows when height is positive, top-down
  // when negative, each row srcStride bytes. Destination: bottom-up rows padded to four
  // bytes. False for sizes that are not positive or a stride too short for the width.
  bool Configure(std::int32_t srcWidth, std::int32_t srcHeight, std::uint32_t srcStride, std::int32_t dstWidth,
                 std::int32_t dstHeight);

  std::uint64_t SourceSize() const { return static_cast<std::uint64_t>(srcStride_) * srcRows_; }
  std::uint64_t DestSize() const { return static_cast<std::uint64_t>(dstStride_) * dstRows_.size(); }

  // Fills dst with the scaled picture. A source shorter than SourceSize gives a black
  // frame (false); nothing is read or written beyond the given lengths.
  bool Scale(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst, std::size_t dstLen) const;

 private:
  std::uint32_t srcStride_ = 0;
  std::uint32_t srcRows_ = 0;
  std::uint32_t dstStride_ = 0;
  std::uint32_t fitLeft_ = 0;
  std::vector<std::uint32_t> srcColumnOffsets_;  // one per column inside the picture
  std::vector<std::int64_t> dstRows_;            // source row offset per destination row, -1 for a bar
};

}  // namespace halvik::engine
