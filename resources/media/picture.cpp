/*
 * Blends shapes and text masks into a picture in memory and encodes the result as bitmap bytes.
 * Paint and PaintMask both go through Blend, which clips to the picture and mixes the colour over
 * what is already there, so later calls lie on top of earlier ones. ParsePgm checks the header and
 * the amount of sample data before it allocates the mask that PaintMask uses as opacities.
 */
#include "picture.h"

#include <cctype>
#include <cmath>

namespace media {

Rgb Mix(Rgb a, Rgb b, double t) {
  // The bytes are promoted to int, so y - x may be negative: from 36 to 18 at t = 0.5 gives 27. A
  // t outside 0 to 1 could leave the byte range, which is why Blend caps alpha first.
  auto lerp = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return {lerp(a.red, b.red), lerp(a.green, b.green), lerp(a.blue, b.blue)};
}

void RgbPicture::Blend(int x, int y, Rgb colour, double alpha) {
  if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
  Rgb& p = At(x, y);
  p = Mix(p, colour, std::min(alpha, 1.0));
}

void RgbPicture::Paint(const Shape& shape, Rgb colour, double opacity) {
  for (int y = shape.Y0(); y < shape.Y1(height); ++y)
    for (int x = shape.X0(); x < shape.X1(width); ++x) {
      const double c = Coverage(shape, x, y);
      if (c > 0) Blend(x, y, colour, c * opacity);
    }
}

namespace {

// Next decimal header field of a PGM file, skipping white space and comments.
std::optional<int> HeaderNumber(const Bytes& file, std::size_t& at) {
  while (at < file.size()) {
    if (file[at] == '#') {
      while (at < file.size() && file[at] != '\n') ++at;
    } else if (std::isspace(file[at])) {
      ++at;
    } else {
      break;
    }
  }
  long value = 0;
  const std::size_t start = at;
  while (at < file.size() && std::isdigit(file[at]) && value < 1000000) value = value * 10 + (file[at++] - '0');
  // Fails when no digit was found or the number reached a million; that limit also stops the loop
  // long before value could overflow.
  if (at == start || value >= 1000000) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<GrayMask> ParsePgm(const Bytes& file) {
  if (file.size() < 2 || file[0] != 'P' || file[1] != '5') return std::nullopt;
  std::size_t at = 2;
  const auto width = HeaderNumber(file, at);
  const auto height = HeaderNumber(file, at);
  const auto maxval = HeaderNumber(file, at);
  if (!width || !height || !maxval || *width <= 0 || *height <= 0) return std::nullopt;
  if (*maxval != 255 && *maxval != 65535) return std::nullopt;
  ++at;  // the single white-space byte before the samples
  const std::size_t sampleSize = *maxval == 255 ? 1 : 2;
  const std::size_t count = static_cast<std::size_t>(*width) * *height;
  // If the file ends right after maxval, at is now one past the end, so it is compared before the
  // unsigned subtraction, which would otherwise wrap to a huge size.
  if (at > file.size() || (file.size() - at) / sampleSize < count) return std::nullopt;
  GrayMask mask{*width, *height, std::vector<std::uint8_t>(count)};
  for (std::size_t i = 0; i < count; ++i)
    mask.alpha[i] = file[at + i * sampleSize];  // the high byte of a 16-bit sample
  return mask;
}

void PaintMask(RgbPicture& picture, const GrayMask& mask, int left, int top, Rgb colour) {
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      picture.Blend(left + x, top + y, colour, mask.alpha[static_cast<std::size_t>(y) * mask.width + x] / 255.0);
}

Bytes EncodeBmp24(const RgbPicture& picture) {
  // Rounds the row up to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16, while 640
  // pixels need 1920 and get no padding.
  const std::uint32_t stride = (static_cast<std::uint32_t>(picture.width) * 3 + 3) & ~3u;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(picture.height);
  constexpr std::uint32_t kHeaders = 14 + 40;
  Bytes out;
  out.reserve(kHeaders + imageSize);
  out.insert(out.end(), {'B', 'M'});
  AppendU32(out, kHeaders + imageSize);
  AppendU32(out, 0);
  AppendU32(out, kHeaders);
  AppendU32(out, 40);
  AppendU32(out, static_cast<std::uint32_t>(picture.width));
  AppendU32(out, static_cast<std::uint32_t>(picture.height));  // positive: bottom-up
  AppendU16(out, 1);
  AppendU16(out, 24);
  AppendU32(out, 0);  // BI_RGB
  AppendU32(out, imageSize);
  AppendU32(out, 2835);  // 72 dpi
  AppendU32(out, 2835);
  AppendU32(out, 0);
  AppendU32(out, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      out.insert(out.end(), {p.blue, p.green, p.red});
    }
    out.resize(rowStart + stride, 0);
  }
  return out;
}

}  // namespace media
