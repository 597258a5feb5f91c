/*
 * Turns the bytes of a BMP file into a still image of a requested size. ParseBmp checks the
 * headers and byte counts against the file's real size before it allocates, then copies header,
 * colour table and rows as one block and puts the rows bottom-up. BuildStillImage runs it first,
 * then resizes and converts to 24 bits, with a black frame in place of a refused file.
 */
#include "engine/core/bmp_image.h"

#include <cstring>
#include <utility>

namespace halvik::engine {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

std::uint32_t ReadU32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsFileDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24; }

}  // namespace

PackedFrame ParseBmp(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kFileHeaderSize + kDibHeaderSize || size > kMaxBmpFileSize) return {};
  if (data[0] != 'B' || data[1] != 'M') return {};
  // The file header's size decides how much is read; it may not promise more than exists.
  const std::uint32_t claimed = ReadU32(data + 2);
  if (claimed < kFileHeaderSize + kDibHeaderSize || claimed > size) return {};
  const std::uint8_t* body = data + kFileHeaderSize;
  const std::size_t bodySize = claimed - kFileHeaderSize;

  DibHeader header;
  std::memcpy(&header, body, kDibHeaderSize);
  if (header.compression != 0 || !IsFileDepth(header.bitCount)) return {};
  const bool topDown = header.height < 0;
  // Widened before negating, as the lowest 32-bit height has no positive counterpart.
  const std::int64_t rows = topDown ? -static_cast<std::int64_t>(header.height) : header.height;
  if (header.width <= 0 || header.width > kMaxBmpSide || rows == 0 || rows > kMaxBmpSide) return {};
  if (header.bitCount > 8) {
    header.clrUsed = 0;  // no table is read above 8 bits: the rows follow the header
  } else if (header.clrUsed > (1u << header.bitCount)) {
    return {};
  }

  // A clrUsed of 0 stands for the full table, so an 8-bit file needs 256 x 4 = 1024 bytes between
  // header and rows.
  const std::uint64_t tableBytes = ColorTableEntries(header) * 4;
  const std::uint64_t rowLength = RowLength(header.width, header.bitCount);
  const std::uint64_t needed = kDibHeaderSize + tableBytes + rowLength * static_cast<std::uint64_t>(rows);
  if (needed > bodySize) return {};

  PackedFrame frame = PackedFrame::Allocate(static_cast<std::size_t>(needed));
  if (frame.Empty()) return frame;
  std::memcpy(frame.Data(), body, static_cast<std::size_t>(needed));
  // From here on the header describes exactly what the block holds.
  header.size = kDibHeaderSize;
  header.height = static_cast<std::int32_t>(rows);
  // A file's own value would set the row stride for 16-bit pixels in To24BitsInto; 0 makes it use
  // the padded row length checked above.
  header.sizeImage = 0;
  frame.SetHeader(header);
  if (topDown) {
    std::uint8_t* bits = frame.Bits();
    std::vector<std::uint8_t> swap(static_cast<std::size_t>(rowLength));
    // Swaps rows from both ends inward: of 5 rows, 0 and 4 then 1 and 3 change places, and row 2
    // stays.
    for (std::int64_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
      std::uint8_t* a = bits + rowLength * static_cast<std::uint64_t>(top);
      std::uint8_t* b = bits + rowLength * static_cast<std::uint64_t>(bottom);
      std::memcpy(swap.data(), a, swap.size());
      std::memcpy(a, b, swap.size());
      std::memcpy(b, swap.data(), swap.size());
    }
  }
  return frame;
}

PackedFrame BuildStillImage(const std::uint8_t* file, std::size_t size, std::int32_t w, std::int32_t h) {
  if (w <= 0 || h <= 0) return {};
  PackedFrame loaded = ParseBmp(file, size);
  if (loaded.Empty()) return PackedFrame::Blank(24, w, h);
  return To24Bits(Resize(std::move(loaded), w, h));
}

}  // namespace halvik::engine
