// Pixel routines of the camera pin, free of Windows calls so they run in the native
// sanitizer build: placing a received frame into a sample, tiling the no-signal picture,
// and the sizes and durations the pin's media types are built from.
//
// Lengths come from other processes and from downstream allocators, so every routine
// reads no more than the source length and writes no more than the destination length it
// is given, whatever the widths and heights claim.
#pragma once

#include <cstddef>
#include <cstdint>

namespace halvik::camera {

// Copies a stored frame (bottom-up 24-bit rows, padded to four bytes) into a sample
// (rows of width * 3 bytes). Equal sizes copy the bytes as they are; otherwise the frame
// is centred on black or cut to its middle. Returns 1 when the sample was filled.
int CopyVideoBuf(std::uint8_t* dst, std::size_t dstLen, std::int32_t widthDst, std::int32_t heightDst,
                 std::int32_t bitDst, const std::uint8_t* src, std::size_t srcLen, std::int32_t widthSrc,
                 std::int32_t heightSrc, std::int32_t bitSrc);

// The no-signal picture: bottom-up rows of width * 3 bytes.
struct LogoTile {
  const std::uint8_t* rows = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Reads a packed 24-bit bitmap (40-byte information header, then the rows). A header that
// is not an uncompressed positive-size 24-bit picture, or rows the data cannot hold,
// give an empty tile.
LogoTile ParseLogoTile(const void* data, std::size_t size);

// Repeats the tile from the picture's top-left corner, cut at the right and bottom.
// A missing tile or a too short sample gives black (1); a picture without rows gives 0.
int DrawLogoTile(const LogoTile& tile, std::uint8_t* data, std::size_t length, std::int32_t width,
                 std::int32_t height);

// Bytes of a 24-bit bitmap with rows padded to four bytes; 0 for sizes that do not fit.
std::uint32_t BitmapImageSize(std::int32_t width, std::int32_t height);

// Whole periods a sample late by `late` (100-ns units) skips, so that it goes out less
// than half a period after its start time: clients that stamp video by its arrival
// then never see two samples on one frame time. 0 when less than half a period late.
std::int64_t SkippedPeriods(std::int64_t late, std::int64_t period);

// Duration of one frame in 100-ns units: a whole number of milliseconds (30 fps gives
// 330 000), 100 ms for a rate of zero or less.
std::int64_t FrameDuration(std::int32_t fps);

}  // namespace halvik::camera
