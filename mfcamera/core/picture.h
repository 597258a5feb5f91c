// The picture of the Media Foundation camera: a frame the capture application published
// (24-bit, bottom-up rows as in a DIB) turned into one of the camera's output types,
// NV12, YUY2 or RGB32, written into the planes of a media buffer.
//
// Free of Windows calls so that it runs in the native sanitizer build and the fuzzer.
// Every size, pitch and length is checked before a byte moves: a frame or buffer that
// does not hold what its sizes claim is refused with a Result, never read or written
// past its end. Nothing here throws or allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halvik::mfcamera {

namespace rows {
struct Planar;
}

// Sizes the publisher sends and the camera offers; larger frames are refused.
inline constexpr std::int32_t kMaxWidth = 1920;
inline constexpr std::int32_t kMaxHeight = 1080;

enum class Format : std::uint8_t {
  kNv12,   // Y plane, then a plane of interleaved Cb,Cr at half width and height
  kYuy2,   // Y0,Cb,Y1,Cr per pair of pixels
  kRgb32,  // B,G,R,X per pixel, X = 255
};

// The YCbCr matrix of a picture. Range is always limited (Y 16-235, Cb/Cr 16-240).
enum class Matrix : std::uint8_t { kBt601, kBt709 };

// Standard-definition pictures use BT.601 and high-definition ones (1280 wide or 720
// high and up) BT.709, as players assume for YCbCr that carries no colour description.
// The media types declare the same matrix, so the two never disagree.
Matrix MatrixForSize(std::int32_t width, std::int32_t height);

enum class Result : std::uint8_t {
  kOk,
  kBadFormat,       // not one of the formats above
  kBadSourceSize,   // source width or height outside 1..kMax, or no source pointer
  kShortSource,     // source length below its rows
  kBadOutputSize,   // output width or height not even, or outside 2..kMax
  kBadPlane,        // a plane without pointer, or a pitch below its row's bytes
  kShortPlane,      // a plane's length below its rows at its pitch
};

// A published frame: B,G,R bytes per pixel, rows bottom-up (the first row in memory is
// the bottom of the picture), each row padded to a multiple of four bytes.
struct SourceFrame {
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One plane of a locked media buffer: `data` is the top row, `pitch` the bytes from a
// row to the next (at least the row's bytes; a 2D buffer may pad rows), `length` the
// bytes that may be written from `data`. The bytes between a row's end and the next
// row are left as they are.
struct Plane {
  std::uint8_t* data = nullptr;
  std::ptrdiff_t pitch = 0;
  std::size_t length = 0;
};

// The picture to fill. Every format is written top-down with a positive pitch: that is
// Media Foundation's default stride for all three (for RGB32 too, unlike a DIB), so a
// buffer whose media type gives no stride shows the picture upright. NV12 uses planes[0]
// for Y and planes[1] for the Cb,Cr rows; YUY2 and RGB32 use planes[0] only.
struct OutputPicture {
  Format format = Format::kNv12;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::array<Plane, 2> planes{};
};

// Where a fitted source lands in the output: even offsets and sizes, so that no chroma
// sample of NV12 or YUY2 mixes the picture with a bar.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Rect&) const = default;
};

// The largest rectangle of the source's aspect ratio that fits the output, centred (to
// the even row or column below the exact centre). Sizes must be valid (see Result).
Rect FitRect(std::int32_t widthSrc, std::int32_t heightSrc, std::int32_t widthDst, std::int32_t heightDst);

// Converts frames into output pictures. Its rows of working space live inside it
// (about 70 KB), so keep one per stream on the heap and call it from one thread.
class PictureConverter {
 public:
  // Fits the source into the output (bars are limited-range black) and writes it in the
  // output's format. A source the size of the fitted rectangle is taken pixel for pixel,
  // without filtering, so a same-size RGB32 picture is an exact copy; other sizes are
  // scaled bilinearly. Writes nothing unless the result is kOk.
  Result Convert(const SourceFrame& source, const OutputPicture& output) noexcept;

 private:
  using Row = std::array<std::int16_t, kMaxWidth>;
  using Planar = rows::Planar;

  // Row `row` of a scaled picture as planar samples, in picture_ slot `slot`.
  Planar PictureRow(const SourceFrame& source, const Rect& rect, std::int32_t row, int slot) noexcept;
  Planar ScaledSourceRow(const SourceFrame& source, std::int32_t sourceRow, std::int32_t avoid, int count) noexcept;
  void PrepareColumns(std::int32_t widthSrc, std::int32_t count) noexcept;

  std::array<Row, 6> picture_{};  // two picture rows (NV12 takes two at a time), R,G,B each
  std::array<Row, 6> scaled_{};   // two source rows scaled to the picture's width
  std::array<std::int32_t, 2> scaledRow_{-1, -1};
  std::array<std::int32_t, kMaxWidth> column0_{};  // byte offsets of each column's two source pixels
  std::array<std::int32_t, kMaxWidth> column1_{};
  std::array<std::int16_t, kMaxWidth> columnWeight_{};
};

}  // namespace halvik::mfcamera
