#include "rle8.h"

#include <algorithm>

namespace media {
namespace {

constexpr int kMaxRun = 255;
constexpr int kMinLiteral = 3;  // absolute mode needs at least 3 bytes

// Length of the run of equal bytes starting at row[x].
int RunLength(const std::uint8_t* row, int x, int width) {
  int n = 1;
  while (x + n < width && n < kMaxRun && row[x + n] == row[x]) ++n;
  return n;
}

void AppendLiteral(Bytes& out, const std::uint8_t* row, int from, int count) {
  if (count < kMinLiteral) {
    for (int i = 0; i < count; ++i) out.insert(out.end(), {1, row[from + i]});
    return;
  }
  out.insert(out.end(), {0, static_cast<std::uint8_t>(count)});
  out.insert(out.end(), row + from, row + from + count);
  if (count % 2) out.push_back(0);  // absolute runs end on a 16-bit boundary
}

// Bytes [from, to) that form no run worth coding, in pieces absolute mode can hold.
void AppendLiterals(Bytes& out, const std::uint8_t* row, int from, int to) {
  for (; from < to; from += kMaxRun) AppendLiteral(out, row, from, std::min(to - from, kMaxRun));
}

void EncodeRow(Bytes& out, const std::uint8_t* row, int width) {
  int x = 0;
  int literalStart = 0;
  while (x < width) {
    const int run = RunLength(row, x, width);
    if (run >= kMinLiteral) {
      AppendLiterals(out, row, literalStart, x);
      out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
      literalStart = x + run;
    }
    x += run;
  }
  AppendLiterals(out, row, literalStart, width);
}

}  // namespace

Bytes EncodeRle8(const std::vector<std::uint8_t>& pixels, int width, int height) {
  Bytes out;
  for (int y = 0; y < height; ++y) {
    EncodeRow(out, pixels.data() + static_cast<std::size_t>(y) * width, width);
    if (y + 1 < height) out.insert(out.end(), {0, 0});  // end of line
  }
  out.insert(out.end(), {0, 1});  // end of bitmap
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodeRle8(const std::uint8_t* data, std::size_t size, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
  int x = 0, y = 0;
  std::size_t i = 0;
  auto put = [&](std::uint8_t value) {
    if (x >= width || y >= height) return false;
    pixels[static_cast<std::size_t>(y) * width + x++] = value;
    return true;
  };
  while (i + 1 < size) {
    const std::uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k)
        if (!put(value)) return std::nullopt;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0, ++y;
    } else if (value == 1) {  // end of bitmap
      return pixels;
    } else if (value == 2) {  // delta
      if (i + 1 >= size) return std::nullopt;
      x += data[i], y += data[i + 1];
      i += 2;
    } else {  // absolute run
      if (i + value > size) return std::nullopt;
      for (int k = 0; k < value; ++k)
        if (!put(data[i + k])) return std::nullopt;
      i += value + (value % 2);
    }
  }
  return std::nullopt;
}

}  // namespace media
