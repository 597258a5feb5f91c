/*
 * Checks LetterboxScaler with source pictures whose pixels encode their own coordinates, so one
 * destination pixel tells which source pixel was picked. The first test configures, scales and
 * looks up a single pixel per case; the second feeds bad geometry and short buffers. Frames are
 * 24-bit with rows padded to four bytes, and the destination is read bottom-up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/movie/core/letterbox.h"

namespace halvik::engine {
namespace {

// A source whose pixel at (x, y from the top) reads blue = x, green = y, red = 200.
std::vector<std::uint8_t> Coordinates(int w, int h, bool topDown) {
  // Rounds a row up to a multiple of four: 10 pixels are 30 bytes, so the stride is 32.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(stride) * h);
  for (int y = 0; y < h; ++y) {
    // Bottom-up storage puts the top line last: with h = 36, y = 0 goes to row 35.
    const int row = topDown ? y : h - 1 - y;
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &pixels[static_cast<size_t>(row) * stride + x * 3];
      // Coordinates must stay below 256 to survive the cast; the widest case is 64.
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 200;
    }
  }
  return pixels;
}

struct Pixel {
  int b, g, r;
  bool operator==(const Pixel&) const = default;
};

// Pixel (x, y from the top) of a bottom-up destination.
Pixel At(const std::vector<std::uint8_t>& frame, int w, int h, int x, int y) {
  const int stride = (w * 3 + 3) / 4 * 4;
  const std::uint8_t* p = &frame[static_cast<size_t>(h - 1 - y) * stride + x * 3];
  return {p[0], p[1], p[2]};
}

// 64 x 36 into 32 x 24 halves to 32 x 18, leaving bars of 3 rows: row 3 is the first of the
// picture and row 21 the first below it. Pixel (7, 4) comes from x = 14, y = (4 - 3) * 2 = 2. 40 x
// 30 into 32 x 18 becomes 24 x 18 with bars of 4 columns, so x = 8 reads 4 * 40 / 24, rounded down
// to 6.
TEST(LetterboxScaler, KeepsTheAspectWithBlackBars) {
  struct Case {
    const char* what;
    int sw, sh, dw, dh;
    bool topDown;
    int x, y;  // destination pixel
    Pixel expected;
  } cases[] = {
      {"16:9 into 4:3, bar above", 64, 36, 32, 24, false, 5, 2, {0, 0, 0}},
      {"16:9 into 4:3, bar below", 64, 36, 32, 24, false, 5, 21, {0, 0, 0}},
      {"16:9 into 4:3, first row", 64, 36, 32, 24, false, 0, 3, {0, 0, 200}},
      {"16:9 into 4:3, every second pixel", 64, 36, 32, 24, false, 7, 4, {14, 2, 200}},
      {"top-down source shows upright", 64, 36, 32, 24, true, 7, 4, {14, 2, 200}},
      {"4:3 into 16:9, bar left", 40, 30, 32, 18, false, 3, 9, {0, 0, 0}},
      {"4:3 into 16:9, picture", 40, 30, 32, 18, false, 8, 9, {6, 15, 200}},
      {"4:3 into 16:9, bar right", 40, 30, 32, 18, false, 29, 9, {0, 0, 0}},
      {"same size is a copy", 20, 20, 20, 20, false, 19, 0, {19, 0, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LetterboxScaler scaler;
    const int stride = (c.sw * 3 + 3) / 4 * 4;
    // A negative height marks a top-down source, as in a bitmap header.
    ASSERT_TRUE(scaler.Configure(c.sw, c.topDown ? -c.sh : c.sh, stride, c.dw, c.dh));
    const auto src = Coordinates(c.sw, c.sh, c.topDown);
    // Filled with a non-black value, so a black bar passes only if the scaler wrote it.
    std::vector<std::uint8_t> dst(scaler.DestSize(), 0x55);
    ASSERT_TRUE(scaler.Scale(src.data(), src.size(), dst.data(), dst.size()));
    EXPECT_EQ(At(dst, c.dw, c.dh, c.x, c.y), c.expected);
  }
}

TEST(LetterboxScaler, ShortOrBadInputGivesBlackNeverAnOverrun) {
  LetterboxScaler scaler;
  EXPECT_FALSE(scaler.Configure(0, 10, 30, 32, 24));
  EXPECT_FALSE(scaler.Configure(10, 10, 29, 32, 24)) << "stride shorter than a row";
  ASSERT_TRUE(scaler.Configure(10, 10, 32, 32, 24));
  // One byte short of the 320 that ten rows of 32 need. The 0xFF fill would show up in the output
  // if any of it were copied.
  const std::vector<std::uint8_t> src(32 * 10 - 1, 0xFF);
  std::vector<std::uint8_t> dst(scaler.DestSize(), 0x55);
  EXPECT_FALSE(scaler.Scale(src.data(), src.size(), dst.data(), dst.size()));
  EXPECT_EQ(std::vector<std::uint8_t>(dst.size(), 0), dst);
  std::vector<std::uint8_t> small(10, 0x55);
  EXPECT_FALSE(scaler.Scale(src.data(), src.size(), small.data(), small.size()));
}

}  // namespace
}  // namespace halvik::engine
