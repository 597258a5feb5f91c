// The still image from a BMP file: what is accepted, what gives a black frame, what gives
// no image, and that no header can make the loader read past what the file holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/bmp_image.h"
#include "engine/tests/bmp_file.h"

namespace halvik::engine {
namespace {

using test::BmpLayout;
using test::MakeBmp;
using test::SetU32;

// Makes BMP files in memory, damages single header fields and checks what ParseBmp and
// BuildStillImage return. Two outcomes must stay apart: a file that cannot be used gives a black
// frame of the destination's size, while an empty destination or a palette file gives an empty
// frame. The remaining tests cover scaling, row order, 16-bit colour and the header fields
// rewritten by the parser.
bool IsAllZero(const PackedFrame& f) {
  // ImageSize includes the row padding, so stray padding bytes fail the check as well.
  for (std::uint64_t i = 0; i < f.ImageSize(); ++i)
    if (f.Bits()[i] != 0) return false;
  return true;
}

// A colour per file row and column, so flips and picks show.
void Gradient(std::uint8_t* p, int x, int row) {
  p[0] = static_cast<std::uint8_t>(x);
  p[1] = static_cast<std::uint8_t>(row);
  p[2] = static_cast<std::uint8_t>(x + row);
}

TEST(StillImage, NoUsableFileGivesABlack24BitFrameOfTheDestination) {
  // 8 pixels of 3 bytes make rows of 24 bytes without padding, so the file is 54 + 192 = 246
  // bytes; the damaged cases start from it.
  std::vector<std::uint8_t> good = MakeBmp({24, 8, 8, 0, Gradient});
  struct Case {
    std::string name;
    std::vector<std::uint8_t> file;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing read", {}});
  cases.push_back({"not BM", good});
  cases.back().file[0] = 'X';
  cases.push_back({"compressed", MakeBmp({24, 8, 8, 1, Gradient})});
  cases.push_back({"32 bits", MakeBmp({32, 8, 8, 0, nullptr})});
  cases.push_back({"size field beyond the file", good});
  // Offset 2 holds the file size; the cases below change the width at 18 and the height at 22.
  SetU32(cases.back().file, 2, static_cast<std::uint32_t>(good.size() + 1));
  cases.push_back({"size field shorter than the headers", good});
  SetU32(cases.back().file, 2, 40);
  cases.push_back({"pixel array shorter than its rows", good});
  cases.back().file.resize(good.size() - 1);
  // The size field is lowered along with the file, so that it agrees and only the pixel array is
  // short: 191 bytes for the 192 its rows need.
  SetU32(cases.back().file, 2, static_cast<std::uint32_t>(good.size() - 1));
  cases.push_back({"height claims more rows", good});
  // Nine rows need 216 bytes, but the file holds 192.
  SetU32(cases.back().file, 22, 9);
  cases.push_back({"absurd width", good});
  // At 3 bytes a pixel the row length no longer fits in 32 bits, so a wrapped product could look
  // small enough to pass.
  SetU32(cases.back().file, 18, 0x7FFFFFFF);
  cases.push_back({"negative width", good});
  SetU32(cases.back().file, 18, static_cast<std::uint32_t>(-8));
  cases.push_back({"zero height", good});
  SetU32(cases.back().file, 22, 0);
  cases.push_back({"most negative height", good});
  // This is -2147483648, which has no positive counterpart in 32 bits, so flipping its sign there
  // would fail.
  SetU32(cases.back().file, 22, 0x80000000u);
  // 30 bytes end inside the information header, while the size field still says 246.
  cases.push_back({"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackedFrame image = BuildStillImage(c.file.empty() ? nullptr : c.file.data(), c.file.size(), 6, 5);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Header().bitCount, 24);
    EXPECT_EQ(image.Header().width, 6);
    EXPECT_EQ(image.Header().height, 5);
    EXPECT_EQ(image.ImageSize(), 20u * 5) << "18 bytes a row padded to 20";
    EXPECT_TRUE(IsAllZero(image));
  }
}

TEST(StillImage, NoImageForEmptyDestinationOrPaletteFiles) {
  const auto good = MakeBmp({24, 8, 8, 0, Gradient});
  EXPECT_TRUE(BuildStillImage(good.data(), good.size(), 0, 5).Empty());
  EXPECT_TRUE(BuildStillImage(good.data(), good.size(), 6, -1).Empty());
  for (int bits : {1, 4, 8}) {
    const auto palette = MakeBmp({bits, 8, 8, 0, nullptr});
    // The parser accepts palette files; it is the still image that turns them down, and with no
    // frame at all, unlike the black one for 32 bits.
    EXPECT_FALSE(ParseBmp(palette.data(), palette.size()).Empty()) << bits;
    EXPECT_TRUE(BuildStillImage(palette.data(), palette.size(), 6, 5).Empty()) << bits;
  }
}

TEST(StillImage, SameSizeIsSentUnchangedAndHalfSizeTakesEverySecondPixel) {
  // Blue and green hold the low and high byte of the column, since 640 columns do not fit in one
  // byte; red holds the row modulo 256.
  const auto file = MakeBmp({24, 640, 480, 0, [](std::uint8_t* p, int x, int row) {
                               p[0] = static_cast<std::uint8_t>(x);
                               p[1] = static_cast<std::uint8_t>(x >> 8);
                               p[2] = static_cast<std::uint8_t>(row);
                             }});
  PackedFrame same = BuildStillImage(file.data(), file.size(), 640, 480);
  ASSERT_FALSE(same.Empty());
  ASSERT_EQ(same.ImageSize(), 640u * 3 * 480);
  // The pixels start at 54, after the 14-byte and 40-byte headers, and rows of 1920 bytes need no
  // padding.
  EXPECT_EQ(0, std::memcmp(same.Bits(), file.data() + 54, 640 * 3 * 480));

  PackedFrame half = BuildStillImage(file.data(), file.size(), 320, 240);
  ASSERT_FALSE(half.Empty());
  for (int y : {0, 1, 100, 239})
    for (int x : {0, 3, 319}) {
      const std::uint8_t* p = half.Bits() + 960 * y + 3 * x;
      // Destination pixel (x, y) comes from source (2x, 2y) without blending. For x = 319 the
      // source column is 638, stored as 126 and 2.
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{(2 * x) & 255, (2 * x) >> 8, (2 * y) & 255}));
    }
}

TEST(StillImage, TopDownFilesAreFlippedUpright) {
  // File row 0 of a top-down file is the top of the picture.
  const auto topDown = MakeBmp({24, 3, -4, 0, Gradient});
  PackedFrame frame = ParseBmp(topDown.data(), topDown.size());
  ASSERT_FALSE(frame.Empty());
  // The height turns positive because the rows are now stored bottom-up. Below, 12 is the row
  // length: 9 bytes of pixels padded to a multiple of 4.
  EXPECT_EQ(frame.Header().height, 4);
  // Bottom-up: the last stored row is the top, i.e. file row 0.
  for (int stored = 0; stored < 4; ++stored) EXPECT_EQ(frame.Bits()[12 * stored + 1], 3 - stored);
}

TEST(StillImage, SixteenBitFileIsReadAsFiveSixFive) {
  const auto file = MakeBmp({16, 2, 1, 0, [](std::uint8_t* p, int x, int) {
                               // The first pixel sets all five red bits, the second all six green
                               // bits.
                               const std::uint16_t v = x == 0 ? 0xF800 : 0x07E0;
                               std::memcpy(p, &v, 2);
                             }});
  PackedFrame image = BuildStillImage(file.data(), file.size(), 2, 1);
  ASSERT_FALSE(image.Empty());
  const std::uint8_t* p = image.Bits();
  // Bytes are in blue, green, red order, and a full five-bit or six-bit value must widen to 255,
  // not to 248 or 252.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3], p[4], p[5]}), (std::vector<int>{0, 0, 255, 0, 255, 0}));
}

TEST(StillImage, HeaderFieldsAreNormalisedToWhatTheBlockHolds) {
  auto file = MakeBmp({24, 4, 2, 0, Gradient});
  SetU32(file, 14 + 20, 0x7FFFFFFF);  // a lying image size must not travel on to the sender
  SetU32(file, 14 + 32, 7);           // colours "used" above 8 bits: no table is read
  PackedFrame frame = ParseBmp(file.data(), file.size());
  ASSERT_FALSE(frame.Empty());
  // Computed from the dimensions: 4 pixels of 3 bytes, times 2 rows.
  EXPECT_EQ(frame.ImageSize(), 24u);
  // The pixels follow the 40-byte header directly; counting the 7 claimed colours at 4 bytes each
  // would put them at 68.
  EXPECT_EQ(frame.Bits() - frame.Data(), 40);
  EXPECT_EQ(frame.Size(), 40u + 24);
}

}  // namespace
}  // namespace halvik::engine
