// Test frames whose bytes say which frame they are, and what the camera must make of them.
#pragma once

#include <cstdint>
#include <vector>

#include "camera/core/frame_copy.h"

namespace halvik::test {

// Bottom-up 24-bit frame: blue = column, green = row in memory order, red = the frame's
// number, so any sample tells which frame and which part of it arrived.
inline std::vector<std::uint8_t> NumberedFrame(int width, int height, int number) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[static_cast<size_t>(y) * stride + x * 3];
      p[0] = static_cast<std::uint8_t>(x * 7 + y);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(number);
    }
  return pixels;
}

// What a sample of the given size shows for a frame of another size.
inline std::vector<std::uint8_t> Expected(const std::vector<std::uint8_t>& frame, int frameWidth, int frameHeight,
                                          int width, int height) {
  std::vector<std::uint8_t> sample(static_cast<size_t>(width) * height * 3);
  camera::CopyVideoBuf(sample.data(), sample.size(), width, height, 24, frame.data(), frame.size(), frameWidth,
                       frameHeight, 24);
  return sample;
}

// The frame number a sample shows, or -1 when its pixels are not all of one frame.
inline int FrameNumberOf(const std::vector<std::uint8_t>& sample) {
  if (sample.size() < 3) return -1;
  const std::uint8_t number = sample[2];
  for (size_t i = 2; i < sample.size(); i += 3)
    if (sample[i] != number) return -1;
  return number;
}

inline bool AllZero(const std::vector<std::uint8_t>& sample) {
  for (std::uint8_t b : sample)
    if (b) return false;
  return !sample.empty();
}

}  // namespace halvik::test
