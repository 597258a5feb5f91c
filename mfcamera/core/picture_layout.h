// How each output format lays its planes out, and what black is in each of them: the
// converter checks buffers and paints bars from this one table.
#pragma once

#include <cstdint>

#include "mfcamera/core/picture.h"

namespace halvik::mfcamera {

struct PlaneShape {
  std::int32_t rows;
  std::int32_t rowBytes;
  std::int32_t bytesPerPixel;  // bytes one picture column takes in this plane
  std::int32_t rowDivisor;     // picture rows per plane row
  std::uint8_t black[4];       // the bytes of one black column
};

struct Layout {
  int planes;
  PlaneShape shape[2];
};

inline bool IsFormat(Format format) {
  return format == Format::kNv12 || format == Format::kYuy2 || format == Format::kRgb32;
}

// Sizes must be even and the format one of the three.
inline Layout LayoutOf(Format format, std::int32_t width, std::int32_t height) {
  switch (format) {
    case Format::kNv12:
      // A Cb,Cr pair covers two columns, so each column takes one byte of its row.
      return {2, {{height, width, 1, 1, {16}}, {height / 2, width, 1, 2, {128}}}};
    case Format::kYuy2: return {1, {{height, width * 2, 2, 1, {16, 128}}}};
    case Format::kRgb32: break;
  }
  return {1, {{height, width * 4, 4, 1, {0, 0, 0, 255}}}};
}

}  // namespace halvik::mfcamera
