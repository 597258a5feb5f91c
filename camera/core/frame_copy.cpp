/*
 * Places 24-bit pictures into a caller's buffer and does the size and timing arithmetic that goes
 * with them. CopyVideoBuf centres a frame without scaling, adding a black border or cropping on
 * each axis separately. ParseLogoTile checks a bitmap block and returns a view into it, which
 * DrawLogoTile repeats across a picture. The functions share no state, and the copying ones report
 * 1 when they wrote a picture and 0 when they refused.
 */
#include "camera/core/frame_copy.h"

#include <algorithm>
#include <cstring>

namespace halvik::camera {
namespace {

constexpr std::int64_t kPixelBytes = 3;

// Copies up to `bytes` bytes from src[srcAt] to dst[dstAt], cut so neither end is overrun.
void CopyClamped(std::uint8_t* dst, std::size_t dstLen, std::int64_t dstAt, const std::uint8_t* src,
                 std::size_t srcLen, std::int64_t srcAt, std::int64_t bytes) {
  if (dstAt < 0 || srcAt < 0 || bytes <= 0) return;
  const auto dstRoom = static_cast<std::int64_t>(dstLen) - dstAt;
  const auto srcRoom = static_cast<std::int64_t>(srcLen) - srcAt;
  bytes = std::min({bytes, dstRoom, srcRoom});
  if (bytes <= 0) return;
  std::memcpy(dst + dstAt, src + srcAt, static_cast<std::size_t>(bytes));
}

}  // namespace

int CopyVideoBuf(std::uint8_t* dst, std::size_t dstLen, std::int32_t widthDst, std::int32_t heightDst,
                 std::int32_t bitDst, const std::uint8_t* src, std::size_t srcLen, std::int32_t widthSrc,
                 std::int32_t heightSrc, std::int32_t bitSrc) {
  if (!dst || !src) return 0;
  if (bitDst != 24 || bitSrc != 24) return 0;

  // Equal sizes need no placing, so the source goes over in one block, row padding included.
  // Nothing is cut here: a source longer than the destination is refused.
  if (widthDst == widthSrc && heightDst == heightSrc) {
    if (srcLen > dstLen) return 0;
    std::memcpy(dst, src, srcLen);
    return 1;
  }
  // Sizes announced by another process may be anything; a picture without pixels has
  // nothing to place.
  if (widthDst <= 0 || heightDst <= 0 || widthSrc <= 0 || heightSrc <= 0) return 0;

  // The row loop writes only where the pictures overlap, so the border must be blacked out first.
  // A source covering both axes leaves no border.
  if (widthDst > widthSrc || heightDst > heightSrc) std::memset(dst, 0, dstLen);

  // A positive offset is a border in the destination, a negative one a crop of the source. From
  // 320 to 640 wide, xOff is 160 and writing starts at byte 480 of a row; from 1280 to 640 it is
  // -320 and reading starts at byte 960.
  const std::int64_t xOff = (static_cast<std::int64_t>(widthDst) - widthSrc) / 2;
  const std::int64_t yOff = (static_cast<std::int64_t>(heightDst) - heightSrc) / 2;
  // Source rows are padded to a multiple of 4 bytes: 322 pixels take 966 bytes, stored as 968.
  const std::int64_t srcStride = (static_cast<std::int64_t>(widthSrc) * kPixelBytes + 3) / 4 * 4;
  const std::int64_t dstStride = static_cast<std::int64_t>(widthDst) * kPixelBytes;
  const std::int64_t rowBytes = std::min(widthSrc, widthDst) * kPixelBytes;
  const std::int64_t srcColumn = std::max<std::int64_t>(0, -xOff) * kPixelBytes;
  const std::int64_t dstColumn = std::max<std::int64_t>(0, xOff) * kPixelBytes;

  // Only the rows both pictures share; the others stay as they are.
  const std::int64_t firstRow = std::max<std::int64_t>(0, yOff);
  // With 720 source rows and 480 destination rows, yOff is -120: r runs from 0 to 479 and s from
  // 120 to 599.
  const std::int64_t endRow = std::min<std::int64_t>(heightDst, yOff + heightSrc);
  for (std::int64_t r = firstRow; r < endRow; ++r) {
    const std::int64_t s = r - yOff;
    const std::int64_t dstAt = r * dstStride + dstColumn;
    const std::int64_t srcAt = s * srcStride + srcColumn;
    // Offsets only grow with r, so once one is past its buffer no later row can fit. A row that
    // fits in part is cut by CopyClamped.
    if (dstAt >= static_cast<std::int64_t>(dstLen) || srcAt >= static_cast<std::int64_t>(srcLen)) break;
    CopyClamped(dst, dstLen, dstAt, src, srcLen, srcAt, rowBytes);
  }
  return 1;
}

LogoTile ParseLogoTile(const void* data, std::size_t size) {
  constexpr std::size_t kHeaderSize = 40;
  if (!data || size < kHeaderSize) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Copied bytewise because the block need not be aligned for a direct read.
  const auto read32 = [bytes](std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
  };
  const auto read16 = [bytes](std::size_t at) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
  };
  const std::uint32_t headerSize = read32(0);
  const auto width = static_cast<std::int32_t>(read32(4));
  const auto height = static_cast<std::int32_t>(read32(8));
  const std::uint16_t bitCount = read16(14);
  const std::uint32_t compression = read32(16);
  if (headerSize != kHeaderSize || bitCount != 24 || compression != 0) return {};
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return {};
  const std::uint64_t rowsBytes = static_cast<std::uint64_t>(width) * height * kPixelBytes;
  // The subtraction cannot wrap, as shorter blocks were refused above. The tile returned points
  // into the block, which must outlive it.
  if (rowsBytes > size - kHeaderSize) return {};
  return LogoTile{bytes + kHeaderSize, width, height};
}

int DrawLogoTile(const LogoTile& tile, std::uint8_t* data, std::size_t length, std::int32_t width,
                 std::int32_t height) {
  if (!data) return 0;
  const std::int64_t needed = static_cast<std::int64_t>(width) * height * kPixelBytes;
  // Without a usable tile the picture is black, and that still counts as drawn.
  if (!tile.rows || tile.width <= 0 || tile.height <= 0 || static_cast<std::int64_t>(length) < needed) {
    std::memset(data, 0, length);
    return 1;
  }
  if (height <= 0 || width <= 0) return 0;

  const std::int64_t dstStride = static_cast<std::int64_t>(width) * kPixelBytes;
  const std::int64_t tileStride = static_cast<std::int64_t>(tile.width) * kPixelBytes;
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* dstRow = data + (height - 1 - y) * dstStride;
    // Both pictures are stored bottom row first, while y counts from the top. With a tile 100 rows
    // high, y = 0 and y = 100 both read its row 99, so whole tiles start at the top and any cut
    // falls at the bottom.
    const std::uint8_t* srcRow = tile.rows + (tile.height - 1 - y % tile.height) * tileStride;
    for (std::int64_t column = 0; column < width; column += tile.width) {
      // The last tile of a row is cut: at width 640 with a 200-pixel tile, column 600 copies 40
      // pixels.
      const std::int64_t pixels = std::min<std::int64_t>(tile.width, width - column);
      std::memcpy(dstRow + column * kPixelBytes, srcRow, static_cast<std::size_t>(pixels * kPixelBytes));
    }
  }
  return 1;
}

std::uint32_t BitmapImageSize(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  const std::uint64_t rowBytes = (24ull * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
  const std::uint64_t size = rowBytes * static_cast<std::uint64_t>(height);
  // A size beyond 32 bits gives 0, the same answer as for an empty picture.
  return size > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(size);
}

std::int64_t SkippedPeriods(std::int64_t late, std::int64_t period) {
  if (period <= 0 || late < period / 2) return 0;
  // Rounds to the nearest whole period, leaving the caller at most about half a period late. With
  // a period of 100, 49 late skips none, 50 to 149 skips one and 150 skips two.
  return (late + period / 2) / period;
}

std::int64_t FrameDuration(std::int32_t fps) {
  if (fps <= 0) return 1'000'000;
  // The cast drops the fraction of a millisecond before scaling to 100-ns units: 30 fps gives 33
  // ms, so 330000, and 60 fps gives 160000.
  return static_cast<std::int64_t>(1000.0 / fps) * 10'000;
}

}  // namespace halvik::camera
