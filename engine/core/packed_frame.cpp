/*
 * Builds, measures, converts and resizes bitmaps held in one block. The start of the pixels is not
 * stored but worked out from the header inside the block on each call, so the header has to be set
 * before Bits is used. To24BitsInto and Resize check that the source rows fit their block, then
 * write into a frame laid out by Blank, and an empty frame stands for failure.
 */
#include "engine/core/packed_frame.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace halvik::engine {

namespace {

bool IsKnownDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Where the pixels start and whether `rows` rows of `rowLength` bytes fit in the block:
// every routine that walks rows checks this first, so no header can send it past the end.
bool RowsFit(const PackedFrame& frame, std::uint64_t rowLength, std::uint64_t rows) {
  const auto offset = static_cast<std::uint64_t>(frame.Bits() - frame.Data());
  if (offset > frame.Size()) return false;
  const std::uint64_t available = frame.Size() - offset;
  // Dividing avoids the overflow that rowLength x rows could run into: with 100 bytes and 8 rows
  // the limit is 12 a row, so 12 passes and 13 fails. Testing rows first keeps 0 from being a
  // divisor.
  return rows == 0 || rowLength <= available / rows;
}

// The header of a new frame: {40, w, h, 1 plane, bits}, everything else zero.
DibHeader FreshHeader(int bitCount, std::int32_t width, std::int32_t height) {
  DibHeader header{};
  header.size = kDibHeaderSize;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bitCount = static_cast<std::uint16_t>(bitCount);
  return header;
}

}  // namespace

std::uint64_t RowLength(std::int64_t width, int bitCount) {
  if (width <= 0 || bitCount <= 0) return 0;
  // Adding 31 rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, 103 / 32
  // = 3 words, 12 bytes.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

std::uint64_t ColorTableEntries(const DibHeader& header) {
  if (header.bitCount > 8) return 0;
  if (header.clrUsed != 0) return header.clrUsed;
  return std::uint64_t{1} << header.bitCount;
}

PackedFrame PackedFrame::Allocate(std::size_t bytes) {
  PackedFrame frame;
  if (bytes < kDibHeaderSize) return frame;
  try {
    frame.bytes_.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    frame.bytes_.clear();
  } catch (const std::length_error&) {
    frame.bytes_.clear();
  }
  return frame;
}

PackedFrame PackedFrame::Blank(int bitCount, std::int32_t width, std::int32_t height) {
  if (!IsKnownDepth(bitCount)) return {};
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  const std::uint64_t table = bitCount <= 8 ? (std::uint64_t{1} << bitCount) * 4 : 0;
  const std::uint64_t total = RowLength(width, bitCount) * static_cast<std::uint64_t>(height) + table + kDibHeaderSize;
  // Matters where size_t has 32 bits: the cast below would otherwise cut the total and allocate a
  // block too small for the rows its header names.
  if (total > SIZE_MAX) return {};
  PackedFrame frame = Allocate(static_cast<std::size_t>(total));
  if (frame.Empty()) return frame;
  frame.SetHeader(FreshHeader(bitCount, width, height));
  return frame;
}

DibHeader PackedFrame::Header() const {
  DibHeader header{};
  if (bytes_.size() >= kDibHeaderSize) std::memcpy(&header, bytes_.data(), kDibHeaderSize);
  return header;
}

void PackedFrame::SetHeader(const DibHeader& header) {
  if (bytes_.size() >= kDibHeaderSize) std::memcpy(bytes_.data(), &header, kDibHeaderSize);
}

std::uint8_t* PackedFrame::Bits() {
  return const_cast<std::uint8_t*>(static_cast<const PackedFrame&>(*this).Bits());
}

const std::uint8_t* PackedFrame::Bits() const {
  if (bytes_.empty()) return nullptr;
  const std::uint64_t offset = kDibHeaderSize + ColorTableEntries(Header()) * 4;
  // Clamped to the block's end, so a header that claims too many table entries gives a pointer
  // with no bytes behind it, which RowsFit then sees as zero available.
  return bytes_.data() + (offset < bytes_.size() ? offset : bytes_.size());
}

std::uint64_t PackedFrame::ImageSize() const {
  if (bytes_.empty()) return 0;
  const DibHeader header = Header();
  if (header.sizeImage != 0) return header.sizeImage;
  const std::int64_t rows = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
  return RowLength(header.width, header.bitCount) * static_cast<std::uint64_t>(rows);
}

bool AspectFit(FitRect* r, std::int32_t w, std::int32_t h) {
  if (!r || w <= 0 || h <= 0) return false;
  const std::int64_t rw = static_cast<std::int64_t>(r->right) - r->left;
  const std::int64_t rh = static_cast<std::int64_t>(r->bottom) - r->top;
  // Tries the full width first. A 640 x 480 shape in a 640 x 512 rectangle needs 480 rows, so top
  // moves to 256 - 240 = 16 and bottom to 496. When that height is too much, the full height is
  // kept instead: a square in 640 x 480 gets left 80 and right 560.
  const auto fh = static_cast<std::int64_t>(static_cast<double>(rw) * h / w);
  if (fh > rh) {
    const auto fw = static_cast<std::int64_t>(static_cast<double>(w) * rh / h);
    const std::int64_t left = (static_cast<std::int64_t>(r->left) + r->right) / 2 - fw / 2;
    r->left = static_cast<std::int32_t>(left);
    r->right = static_cast<std::int32_t>(left + fw);
  } else {
    const std::int64_t top = (static_cast<std::int64_t>(r->top) + r->bottom) / 2 - fh / 2;
    r->top = static_cast<std::int32_t>(top);
    r->bottom = static_cast<std::int32_t>(top + fh);
  }
  return true;
}

PackedFrame To24Bits(PackedFrame frame) {
  const DibHeader in = frame.Empty() ? DibHeader{} : frame.Header();
  if (in.bitCount == 24 && in.width > 0 && in.height > 0) return frame;
  PackedFrame out;
  To24BitsInto(frame, &out);
  return out;
}

bool To24BitsInto(const PackedFrame& frame, PackedFrame* out) {
  if (!out) return false;
  const auto refuse = [out] {
    *out = PackedFrame();
    return false;
  };
  if (frame.Empty()) return refuse();
  const DibHeader in = frame.Header();
  if (in.bitCount < 16 || in.width <= 0 || in.height <= 0) return refuse();
  if (in.bitCount == 24) {
    *out = frame;  // keeps out's block when the sizes agree
    return true;
  }
  if (in.bitCount != 32 && in.bitCount != 16) return refuse();

  const std::uint64_t minRow = RowLength(in.width, in.bitCount);
  // A set sizeImage gives the stride, which may exceed the minimum: a 2 x 2 frame at 32 bits with
  // sizeImage 24 has rows 12 bytes apart though 8 would do. A stride shorter than the minimum is
  // refused below.
  const std::uint64_t srcRow = in.sizeImage != 0 ? in.sizeImage / static_cast<std::uint32_t>(in.height) : minRow;
  if (srcRow < minRow || !RowsFit(frame, srcRow, static_cast<std::uint64_t>(in.height))) return refuse();

  const std::uint64_t dstRow = RowLength(in.width, 24);
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(in.width) * 3;
  const DibHeader kept = out->Empty() ? DibHeader{} : out->Header();
  // The block size is compared as well as the header, because the loop relies on the block holding
  // each destination row.
  const bool reusable = kept.bitCount == 24 && kept.width == in.width && kept.height == in.height &&
                        out->Size() == kDibHeaderSize + dstRow * static_cast<std::uint64_t>(in.height);
  // The source pixels are read only after this, so out must not be the input frame itself.
  if (!reusable) *out = PackedFrame::Blank(24, in.width, in.height);
  if (out->Empty()) return false;
  // The header exactly as Blank writes it, whatever the block held before.
  out->SetHeader(FreshHeader(24, in.width, in.height));
  const std::uint8_t* src = frame.Bits();
  std::uint8_t* dst = out->Bits();
  for (std::int32_t y = 0; y < in.height; ++y) {
    const std::uint8_t* s = src + srcRow * static_cast<std::uint64_t>(y);
    std::uint8_t* d = dst + dstRow * static_cast<std::uint64_t>(y);
    std::memset(d + pixelBytes, 0, static_cast<std::size_t>(dstRow - pixelBytes));  // row padding
    if (in.bitCount == 32) {
      // The first three bytes are already in 24-bit order; the fourth is dropped.
      for (std::int32_t x = 0; x < in.width; ++x, d += 3, s += 4) std::memcpy(d, s, 3);
      continue;
    }
    for (std::int32_t x = 0; x < in.width; ++x, d += 3, s += 2) {
      // Little-endian 5-6-5 with blue in the low bits. Scaling by 255 / 31 and 255 / 63 reaches
      // full white, where a plain shift would stop short: 31 gives 255, and green 32 gives 8160 /
      // 63 = 129.
      const unsigned v = s[0] | (s[1] << 8);
      d[0] = static_cast<std::uint8_t>((v & 31) * 255 / 31);
      d[1] = static_cast<std::uint8_t>(((v >> 5) & 63) * 255 / 63);
      d[2] = static_cast<std::uint8_t>(((v >> 11) & 31) * 255 / 31);
    }
  }
  return true;
}

PackedFrame Resize(PackedFrame frame, std::int32_t w, std::int32_t h) {
  if (frame.Empty() || w <= 0 || h <= 0) return {};
  const DibHeader in = frame.Header();
  if (in.width == w && in.height == h) return frame;
  if (in.width <= 0 || in.height <= 0 || !IsKnownDepth(in.bitCount)) return {};

  const std::uint64_t srcRow = RowLength(in.width, in.bitCount);
  if (!RowsFit(frame, srcRow, static_cast<std::uint64_t>(in.height))) return {};
  PackedFrame out = PackedFrame::Blank(in.bitCount, w, h);
  if (out.Empty()) return out;
  const std::uint64_t dstRow = RowLength(w, in.bitCount);
  const std::uint64_t pixelBytes = in.bitCount / 8;  // 0 below 8 bits: nothing is copied
  const std::uint8_t* src = frame.Bits();
  std::uint8_t* dst = out.Bits();
  for (std::int32_t i = 0; i < h; ++i) {
    // Since i stays below h, sy stays below the source height. From 4 rows to 2 this picks rows 0
    // and 2; from 2 to 4 it picks 0, 0, 1, 1.
    const auto sy = static_cast<std::uint64_t>(static_cast<double>(in.height) * i / h);
    const std::uint8_t* s = src + srcRow * sy;
    std::uint8_t* d = dst + dstRow * static_cast<std::uint64_t>(i);
    for (std::int32_t j = 0; j < w; ++j) {
      const auto sx = static_cast<std::uint64_t>(static_cast<double>(in.width) * j / w);
      std::memcpy(d + pixelBytes * static_cast<std::uint64_t>(j), s + pixelBytes * sx, pixelBytes);
    }
  }
  return out;
}

}  // namespace halvik::engine
