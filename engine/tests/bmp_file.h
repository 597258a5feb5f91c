// Builds BMP files in memory for the tests: a 14-byte file header, a 40-byte information
// header, an optional colour table and the rows, with every field open to tampering.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/packed_frame.h"

namespace halvik::engine::test {

struct BmpLayout {
  int bits = 24;
  std::int32_t width = 4;
  std::int32_t height = 4;  // negative: top-down
  std::uint32_t compression = 0;
  // Bytes of the pixel at (x, row in file order), bits/8 of them.
  std::function<void(std::uint8_t* pixel, int x, int fileRow)> pixel;
};

inline std::vector<std::uint8_t> MakeBmp(const BmpLayout& layout) {
  const std::int64_t rows = layout.height < 0 ? -static_cast<std::int64_t>(layout.height) : layout.height;
  const std::uint64_t row = RowLength(layout.width, layout.bits);
  const std::uint64_t table = layout.bits <= 8 ? (std::uint64_t{1} << layout.bits) * 4 : 0;
  std::vector<std::uint8_t> file(14 + 40 + table + row * rows, 0);
  file[0] = 'B';
  file[1] = 'M';
  const auto size = static_cast<std::uint32_t>(file.size());
  std::memcpy(&file[2], &size, 4);
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + 40 + table);
  std::memcpy(&file[10], &offset, 4);
  DibHeader h{};
  h.size = 40;
  h.width = layout.width;
  h.height = layout.height;
  h.planes = 1;
  h.bitCount = static_cast<std::uint16_t>(layout.bits);
  h.compression = layout.compression;
  std::memcpy(&file[14], &h, 40);
  if (layout.pixel)
    for (std::int64_t y = 0; y < rows; ++y)
      for (int x = 0; x < layout.width; ++x) layout.pixel(&file[offset + row * y + x * (layout.bits / 8)], x, static_cast<int>(y));
  return file;
}

inline void SetU32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
  std::memcpy(&file[at], &value, 4);
}

}  // namespace halvik::engine::test
