// The frame number mf_bench's sender draws and the bench reads back from an NV12
// picture: 16 bits across the top rows, bit 15 leftmost, white for 1, black for 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transport/camera_transport.h"

namespace halvik::mfbench {

inline constexpr int kBits = 16;
inline constexpr int kBitRows = 16;  // picture rows the bits take from the top

// Into a bottom-up 24-bit frame; the rows below the bits stay as they are.
inline void DrawNumber(std::uint8_t* frame, int width, int height, int number) {
  const std::size_t stride = FrameStride(static_cast<std::uint32_t>(width));
  for (int row = 0; row < kBitRows; ++row) {
    std::uint8_t* line = frame + stride * static_cast<std::size_t>(height - 1 - row);
    for (int x = 0; x < width; ++x) {
      const int bit = kBits - 1 - x * kBits / width;
      const std::uint8_t level = (number >> bit) & 1 ? 255 : 0;
      line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = level;
    }
  }
}

// From the Y plane of a top-down picture (`pitch` bytes a row), at the middle of each
// bit's column in the middle of the bit rows.
inline int ReadNumber(const std::uint8_t* luma, std::ptrdiff_t pitch, int width) {
  const std::uint8_t* line = luma + pitch * (kBitRows / 2);
  int number = 0;
  for (int k = 0; k < kBits; ++k) number = number << 1 | (line[(2 * k + 1) * width / (2 * kBits)] > 128 ? 1 : 0);
  return number;
}

}  // namespace halvik::mfbench
