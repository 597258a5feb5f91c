// The shared pixel routines, natively under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/packed_frame.h"

namespace halvik::engine {
namespace {

// Checks the fitting of a rectangle and the conversion and scaling of packed frames, where header,
// colour table and pixel rows share one block. Filled writes a known pattern into a blank frame,
// the routine under test consumes or reads it, and PixelAt reads single pixels back from the
// result. Besides pixel values, the tests compare block addresses to see when a frame is passed on
// or its block reused, and expect an empty frame for input that is refused.
TEST(AspectFit, CentresTheLargestRectangleOfTheSourceShape) {
  // Here in is the area to fill, while w and h give the source shape. For 320x240 into 400x200,
  // the width is 200 * 320 / 240, cut to 266, and the remaining 134 is split into 67 on each side.
  struct Case {
    FitRect in;
    int w, h;
    FitRect out;
  } cases[] = {
      {{0, 0, 320, 240}, 640, 480, {0, 0, 320, 240}},        // same shape fills it
      {{0, 0, 320, 180}, 640, 480, {40, 0, 280, 180}},       // 4:3 into 16:9: bars left and right
      {{0, 0, 400, 200}, 320, 240, {67, 0, 333, 200}},       // 266 wide at 67
      {{0, 0, 320, 240}, 1280, 720, {0, 30, 320, 210}},      // 16:9 into 4:3: bars above and below
      {{10, 20, 110, 220}, 100, 100, {10, 120 - 50, 110, 170}},  // offset rectangle keeps its centre
  };
  for (const Case& c : cases) {
    FitRect r = c.in;
    ASSERT_TRUE(AspectFit(&r, c.w, c.h));
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.out.left, c.out.top, c.out.right, c.out.bottom}))
        << c.w << "x" << c.h << " into " << c.in.right - c.in.left << "x" << c.in.bottom - c.in.top;
  }
}

TEST(AspectFit, RefusesMissingRectangleAndEmptySource) {
  EXPECT_FALSE(AspectFit(nullptr, 4, 3));
  for (auto [w, h] : {std::pair{0, 3}, std::pair{4, 0}, std::pair{-4, 3}}) {
    // Four different values, so that the check below notices any edge that a refused call has
    // changed.
    FitRect r{1, 2, 3, 4};
    EXPECT_FALSE(AspectFit(&r, w, h));
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST(PackedFrame, BlankFramesHaveHeaderTableAndPaddedRows) {
  PackedFrame f = PackedFrame::Blank(24, 3, 2);
  ASSERT_FALSE(f.Empty());
  EXPECT_EQ(f.Size(), 40u + 12 * 2);  // 9 bytes per row padded to 12
  const DibHeader h = f.Header();
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.sizeImage, 0u);
  // The header's sizeImage is 0 here, so the size has to come from the rows: 2 of 12 bytes.
  EXPECT_EQ(f.ImageSize(), 24u);

  PackedFrame pal = PackedFrame::Blank(8, 0, -3);  // sides become 1
  EXPECT_EQ(pal.Header().width, 1);
  EXPECT_EQ(pal.Header().height, 1);
  // One pixel still takes a 4-byte row, after the 40-byte header and 256 table entries of 4 bytes:
  // 1068 bytes in all.
  EXPECT_EQ(pal.Size(), 40u + 256 * 4 + 4);
  EXPECT_EQ(pal.Bits() - pal.Data(), 40 + 1024);

  // A depth of 12 bits is refused with an empty frame, whereas bad sides are raised to 1.
  EXPECT_TRUE(PackedFrame::Blank(12, 4, 4).Empty());
}

// A frame of the given depth whose pixel (x, y) bytes are set by `pixel`.
template <typename F>
PackedFrame Filled(int bits, int w, int h, F pixel) {
  // The pixel step is bits / 8, so the depth must be a whole number of bytes. Rows are counted in
  // memory order from the start of the pixels.
  PackedFrame f = PackedFrame::Blank(bits, w, h);
  const std::uint64_t row = RowLength(w, bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixel(f.Bits() + row * y + x * (bits / 8), x, y);
  return f;
}

// Reads three bytes, so it suits 24-bit and 32-bit frames only. The list is in stored order: blue,
// green, red.
std::vector<int> PixelAt(const PackedFrame& f, int x, int y) {
  const DibHeader h = f.Header();
  const std::uint8_t* p = f.Bits() + RowLength(h.width, h.bitCount) * y + x * (h.bitCount / 8);
  return {p[0], p[1], p[2]};
}

TEST(To24Bits, SixteenBitPixelsAreFiveSixFive) {
  // The last value, 0x8410, splits into red 16, green 32 and blue 16. It tests the scaling between
  // the extremes, where the division rounds down.
  const std::uint16_t values[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000, 0x8410};
  PackedFrame f = Filled(16, 6, 1, [&](std::uint8_t* p, int x, int) { std::memcpy(p, &values[x], 2); });
  PackedFrame out = To24Bits(std::move(f));
  ASSERT_FALSE(out.Empty());
  EXPECT_EQ(out.Header().bitCount, 24);
  EXPECT_EQ(out.Header().sizeImage, 0u);
  EXPECT_EQ(PixelAt(out, 0, 0), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(PixelAt(out, 1, 0), (std::vector<int>{0, 0, 255}));  // pure red, stored blue-green-red
  EXPECT_EQ(PixelAt(out, 2, 0), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(PixelAt(out, 3, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(PixelAt(out, 4, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(PixelAt(out, 5, 0), (std::vector<int>{131, 129, 131}));  // 16*255/31, 32*255/63
}

TEST(To24Bits, ThirtyTwoBitPixelsKeepTheirFirstThreeBytesAndRowsArePadded) {
  PackedFrame f = Filled(32, 5, 3, [](std::uint8_t* p, int x, int y) {
    p[0] = static_cast<std::uint8_t>(x);
    p[1] = static_cast<std::uint8_t>(y);
    // The third byte must survive and the fourth must vanish, so they get different constants.
    p[2] = 200;
    p[3] = 99;
  });
  PackedFrame out = To24Bits(std::move(f));
  ASSERT_FALSE(out.Empty());
  EXPECT_EQ(out.Size(), 40u + 16 * 3);  // 15 bytes padded to 16
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(out, x, y), (std::vector<int>{x, y, 200}));
  EXPECT_EQ(out.Bits()[15], 0) << "padding stays zero";
}

TEST(To24Bits, TwentyFourBitsIsTheSameFrameAndLowDepthsAreRefused) {
  PackedFrame f = Filled(24, 2, 2, [](std::uint8_t* p, int, int) { p[0] = 7; });
  // Noted before the move; finding the same address afterwards proves that no new block was made.
  const std::uint8_t* block = f.Data();
  PackedFrame same = To24Bits(std::move(f));
  EXPECT_EQ(same.Data(), block);
  EXPECT_TRUE(To24Bits(PackedFrame::Blank(8, 2, 2)).Empty());
  EXPECT_TRUE(To24Bits(PackedFrame()).Empty());
}

TEST(To24Bits, SizeImageShorterThanTheRowsIsRefused) {
  PackedFrame f = PackedFrame::Blank(32, 4, 4);
  // This is a copy, so a changed size takes effect only when SetHeader writes it back.
  DibHeader h = f.Header();
  h.sizeImage = 8;  // two bytes per row for a 16-byte row
  f.SetHeader(h);
  EXPECT_TRUE(To24Bits(std::move(f)).Empty());
  PackedFrame big = PackedFrame::Blank(32, 4, 4);
  h = big.Header();
  // Four rows of 16 bytes make 64, while 4096 would claim 1024 bytes for each row.
  h.sizeImage = 4096;  // more rows than the block holds
  big.SetHeader(h);
  EXPECT_TRUE(To24Bits(std::move(big)).Empty());
}

// The capture thread converts every frame into one block: a block of the right size is
// kept, and what comes out is byte for byte what a fresh conversion gives, whatever the
// block held before (a copied 24-bit frame with another header and dirty padding).
TEST(To24Bits, IntoAKeptBlockGivesTheSameBytesAsAFreshOne) {
  // The seed shifts the first byte of each pixel, so two frames of equal size differ and a result
  // left over from the previous call would be noticed.
  const auto source = [](int seed) {
    return Filled(32, 5, 3, [seed](std::uint8_t* p, int x, int y) {
      p[0] = static_cast<std::uint8_t>(x + seed), p[1] = static_cast<std::uint8_t>(y), p[2] = 9, p[3] = 1;
    });
  };
  PackedFrame out;
  ASSERT_TRUE(To24BitsInto(source(1), &out));
  const std::uint8_t* block = out.Data();
  ASSERT_TRUE(To24BitsInto(source(2), &out));
  EXPECT_EQ(out.Data(), block) << "the block of the same size is kept";
  const PackedFrame fresh = To24Bits(source(2));
  EXPECT_TRUE(std::equal(out.Data(), out.Data() + out.Size(), fresh.Data(), fresh.Data() + fresh.Size()));

  // At 5x3 and 24 bits this has the same 16-byte rows as the converted frames, so its block size
  // fits and its contents could leak into the next result.
  PackedFrame dirty = Filled(24, 5, 3, [](std::uint8_t* p, int, int) { p[0] = p[1] = p[2] = 0xEE; });
  DibHeader h = dirty.Header();
  h.xPelsPerMeter = 77;
  dirty.SetHeader(h);
  std::fill(dirty.Bits(), dirty.Bits() + 16 * 3, 0xEE);  // padding too
  ASSERT_TRUE(To24BitsInto(dirty, &out));
  EXPECT_EQ(out.Header().xPelsPerMeter, 77) << "a 24-bit input is copied as it is";
  ASSERT_TRUE(To24BitsInto(source(2), &out));
  // Equality over the whole block covers the header and padding too: neither the 77 nor any 0xEE
  // byte may remain.
  EXPECT_TRUE(std::equal(out.Data(), out.Data() + out.Size(), fresh.Data(), fresh.Data() + fresh.Size()));

  // Six pixels need 18 bytes, padded to 20, so the old block with its 16-byte rows no longer fits.
  ASSERT_TRUE(To24BitsInto(Filled(32, 6, 3, [](std::uint8_t*, int, int) {}), &out));
  EXPECT_EQ(out.Header().width, 6) << "another size gets a block of its own";
  EXPECT_FALSE(To24BitsInto(PackedFrame::Blank(8, 2, 2), &out));
  EXPECT_TRUE(out.Empty()) << "a refused input leaves no stale frame behind";
}

TEST(Resize, HalvingTakesEverySecondPixelAndRow) {
  // Columns run to 639 and need two bytes. The row keeps only its low byte, which is why it is
  // compared modulo 256: output row 239 reads row 478, stored as 222.
  PackedFrame f = Filled(24, 640, 480, [](std::uint8_t* p, int x, int y) {
    p[0] = static_cast<std::uint8_t>(x);
    p[1] = static_cast<std::uint8_t>(x >> 8);
    p[2] = static_cast<std::uint8_t>(y);
  });
  PackedFrame out = Resize(std::move(f), 320, 240);
  ASSERT_FALSE(out.Empty());
  EXPECT_EQ(out.Header().width, 320);
  EXPECT_EQ(out.Header().height, 240);
  for (int y : {0, 1, 119, 239})
    for (int x : {0, 1, 160, 319})
      EXPECT_EQ(PixelAt(out, x, y), (std::vector<int>{(2 * x) & 255, (2 * x) >> 8, (2 * y) & 255}));
}

TEST(Resize, EnlargingRepeatsPixelsAndKeepsDepth) {
  PackedFrame f = Filled(16, 2, 1, [](std::uint8_t* p, int x, int) { p[0] = static_cast<std::uint8_t>(10 + x); });
  PackedFrame out = Resize(std::move(f), 5, 3);
  ASSERT_FALSE(out.Empty());
  EXPECT_EQ(out.Header().bitCount, 16);
  // With whole-number division, columns 0 to 2 map to source 0 and columns 3 and 4 to source 1.
  // The 10-byte rows are padded to 12, hence the RowLength step below.
  const int expected[] = {10, 10, 10, 11, 11};  // source column 2*j/5
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(out.Bits()[RowLength(5, 16) * y + 2 * x], expected[x]);
}

TEST(Resize, SameSizeIsTheSameFrameAndBadSizesFail) {
  PackedFrame f = PackedFrame::Blank(24, 4, 4);
  const std::uint8_t* block = f.Data();
  EXPECT_EQ(Resize(std::move(f), 4, 4).Data(), block);
  EXPECT_TRUE(Resize(PackedFrame::Blank(24, 4, 4), 0, 4).Empty());
  EXPECT_TRUE(Resize(PackedFrame::Blank(24, 4, 4), 4, -1).Empty());
  EXPECT_TRUE(Resize(PackedFrame(), 4, 4).Empty());
}

}  // namespace
}  // namespace halvik::engine
