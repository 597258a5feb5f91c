// True-colour pictures drawn on the build machine: shapes with soft edges, text masks
// rendered beforehand (grey PGM files), and the 24-bit bitmap file the camera and the
// library read.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "le_bytes.h"
#include "shapes.h"

namespace media {

struct Rgb {
  std::uint8_t red, green, blue;
};

// Mixes b into a by t (0 gives a, 1 gives b).
Rgb Mix(Rgb a, Rgb b, double t);

// Rows top-down.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  RgbPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void Blend(int x, int y, Rgb colour, double alpha);
  void Paint(const Shape& shape, Rgb colour, double opacity = 1.0);
};

// A grey picture used as the opacity of a colour (rendered text).
struct GrayMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;  // 0..255, rows top-down
};

// Reads a binary PGM ("P5", maxval 255 or 65535). Empty on anything else.
std::optional<GrayMask> ParsePgm(const Bytes& file);

// Paints colour through the mask with its top-left corner at (left, top); clipped.
void PaintMask(RgbPicture& picture, const GrayMask& mask, int left, int top, Rgb colour);

// A BITMAPFILEHEADER + BITMAPINFOHEADER file, 24 bits, rows bottom-up, padded to 4 bytes.
Bytes EncodeBmp24(const RgbPicture& picture);

}  // namespace media
