// Frames inside the engine are packed device-independent bitmaps in one block: a 40-byte
// information header, the colour table (8 bits or fewer only), then bottom-up pixel rows
// padded to four bytes. These are the routines every source shares — aspect fit, the
// conversion to 24 bits, nearest-neighbour resize, blank frames — as plain functions of
// their inputs, free of system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvik::engine {

// The 40-byte information header of a device-independent bitmap, field by field.
struct DibHeader {
  std::uint32_t size;  // 40
  std::int32_t width;
  std::int32_t height;  // positive: bottom-up rows
  std::uint16_t planes;
  std::uint16_t bitCount;
  std::uint32_t compression;  // 0: uncompressed
  std::uint32_t sizeImage;    // 0: row length x height
  std::int32_t xPelsPerMeter;
  std::int32_t yPelsPerMeter;
  std::uint32_t clrUsed;
  std::uint32_t clrImportant;
};
static_assert(sizeof(DibHeader) == 40, "the header is read from files and GDI as 40 bytes");

inline constexpr std::size_t kDibHeaderSize = sizeof(DibHeader);

// Bytes per row of w pixels of the given depth, padded to four bytes.
std::uint64_t RowLength(std::int64_t width, int bitCount);

// Colour-table entries that follow the header: none above 8 bits.
std::uint64_t ColorTableEntries(const DibHeader& header);

// One frame in one owned block. An empty frame stands for "no frame".
class PackedFrame {
 public:
  PackedFrame() = default;

  // A zeroed frame of exactly `bytes`, which must hold at least the header; empty when
  // the memory cannot be had.
  static PackedFrame Allocate(std::size_t bytes);
  // A zeroed frame with a fresh header {40, w, h, 1 plane, bits} and room for the colour
  // table and the rows. Depth 1, 4, 8, 16, 24 or 32; a side that is not positive becomes 1.
  static PackedFrame Blank(int bitCount, std::int32_t width, std::int32_t height);

  bool Empty() const { return bytes_.empty(); }
  explicit operator bool() const { return !Empty(); }

  DibHeader Header() const;
  void SetHeader(const DibHeader& header);

  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }

  // First byte after the header and the colour table.
  std::uint8_t* Bits();
  const std::uint8_t* Bits() const;
  // biSizeImage when set, else row length x height.
  std::uint64_t ImageSize() const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// Integer rectangle with the same edges as the system's.
struct FitRect {
  std::int32_t left, top, right, bottom;
};

// Shrinks r to the largest rectangle of the shape w x h centred in it. False (r left as
// it was) when r is missing or a side is not positive.
bool AspectFit(FitRect* r, std::int32_t w, std::int32_t h);

// The frame as 24-bit pixels: the input itself when it already has 24 bits, a new frame
// from 16-bit (5-6-5) or 32-bit pixels; empty for fewer bits or a bad size.
PackedFrame To24Bits(PackedFrame frame);
// The same into `out`, keeping its block when it already holds a 24-bit frame of this
// size: the capture thread converts every frame into one block instead of a fresh one
// whose pages must all be faulted in again (at 1280 x 720, most of the conversion's
// time). A 24-bit input is copied. False, with `out` emptied, when the input cannot be
// converted.
bool To24BitsInto(const PackedFrame& frame, PackedFrame* out);

// Nearest-neighbour resize to w x h at the frame's own depth; the input itself when the
// size already matches; empty when a size is not positive.
PackedFrame Resize(PackedFrame frame, std::int32_t w, std::int32_t h);

}  // namespace halvik::engine
