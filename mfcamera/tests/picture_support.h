// Frames and output buffers for the picture converter's tests: a published frame with
// its row padding, and a media buffer whose every byte outside the picture's rows holds
// a guard value, so a test sees any write past a row or a plane.
#pragma once

#include <cstddef>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "mfcamera/core/picture.h"

namespace halvik::mfcamera::test {

inline constexpr std::uint8_t kGuard = 0xA5;

inline std::size_t Stride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

// Bottom-up B,G,R rows with pseudo-random pixels (neighbours differ widely, the hardest
// case for a scaler's rounding); the row padding holds 0xEE.
inline std::vector<std::uint8_t> Frame(int width, int height, std::uint32_t seed = 1) {
  std::vector<std::uint8_t> bytes(Stride(width) * static_cast<std::size_t>(height), 0xEE);
  std::uint32_t state = seed;
  for (int row = 0; row < height; ++row)
    for (int k = 0; k < width * 3; ++k) {
      state = state * 1664525u + 1013904223u;
      bytes[static_cast<std::size_t>(row) * Stride(width) + static_cast<std::size_t>(k)] =
          static_cast<std::uint8_t>(state >> 24);
    }
  return bytes;
}

// An output buffer: planes with `padding` bytes after each row, a gap between planes and
// a tail after the last, all holding kGuard before the conversion.
struct Canvas {
  OutputPicture picture;
  std::vector<std::uint8_t> bytes;
  int planes = 1;
  std::size_t offset[2] = {0, 0};
  int rowBytes[2] = {0, 0};
  int rows[2] = {0, 0};

  Canvas(Format format, int width, int height, int padding) {
    picture.format = format;
    picture.width = width;
    picture.height = height;
    planes = format == Format::kNv12 ? 2 : 1;
    rowBytes[0] = format == Format::kNv12 ? width : width * (format == Format::kYuy2 ? 2 : 4);
    rows[0] = height;
    rowBytes[1] = width;
    rows[1] = height / 2;
    std::size_t at = 0;
    for (int p = 0; p < planes; ++p) {
      offset[p] = at;
      at += static_cast<std::size_t>(rowBytes[p] + padding) * static_cast<std::size_t>(rows[p]) + 16;
    }
    bytes.assign(at, kGuard);
    for (int p = 0; p < planes; ++p)
      picture.planes[p] = {bytes.data() + offset[p], rowBytes[p] + padding,
                           static_cast<std::size_t>(rowBytes[p] + padding) * static_cast<std::size_t>(rows[p])};
  }

  std::uint8_t At(int plane, int row, int byte) const {
    return bytes[offset[plane] + static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.planes[plane].pitch) +
                 static_cast<std::size_t>(byte)];
  }

  // Every byte outside the planes' rows still holds kGuard: row padding, the gap after
  // each plane and the tail.
  bool GuardsIntact() const {
    for (int p = 0; p < planes; ++p) {
      const std::size_t pitch = static_cast<std::size_t>(picture.planes[p].pitch);
      const std::size_t end = p + 1 < planes ? offset[p + 1] : bytes.size();
      for (std::size_t i = offset[p]; i < end; ++i) {
        const std::size_t row = (i - offset[p]) / pitch, column = (i - offset[p]) % pitch;
        const bool inside = row < static_cast<std::size_t>(rows[p]) && column < static_cast<std::size_t>(rowBytes[p]);
        if (!inside && bytes[i] != kGuard) return false;
      }
    }
    return true;
  }

  bool Untouched() const {
    for (const std::uint8_t byte : bytes)
      if (byte != kGuard) return false;
    return true;
  }
};

// Test names from the cases' own names, for parameterised suites.
struct CaseName {
  template <class Param>
  std::string operator()(const Param& param) const {
    std::string name = param.param.name;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  }
};

}  // namespace halvik::mfcamera::test
