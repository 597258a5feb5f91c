// The still image file and the text masks it is drawn with.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "picture.h"
#include "still_design.h"

namespace media {
namespace {

// A string built from a plain literal ends at its first zero byte, so tests that need zero samples
// append them to the result afterwards.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Pgm, ReadsEightAndSixteenBitGreyFiles) {
  // The comment line between the magic and the size has to be skipped, not read as a number.
  Bytes file = Text("P5\n# comment\n2 1\n255\n");
  file.insert(file.end(), {0, 200});
  const auto eight = ParsePgm(file);
  ASSERT_TRUE(eight);
  EXPECT_EQ(eight->width, 2);
  EXPECT_EQ(eight->height, 1);
  EXPECT_EQ(eight->alpha, (std::vector<std::uint8_t>{0, 200}));

  Bytes sixteen = Text("P5\n2 1\n65535\n");
  // Sixteen-bit samples are stored high byte first and come out as 8 bits: 0xffff becomes 0xff and
  // 0x8000 becomes 0x80.
  sixteen.insert(sixteen.end(), {0xff, 0xff, 0x80, 0x00});
  const auto wide = ParsePgm(sixteen);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->alpha, (std::vector<std::uint8_t>{0xff, 0x80}));
}

TEST(Pgm, RefusesOtherFiles) {
  // In order: no data, another magic number, one sample where four are due, zero width, a maximum
  // other than 255 or 65535, and a size whose product overflows 32 bits with no samples behind it.
  const std::string cases[] = {"", "P6\n1 1\n255\n\x01\x02\x03", "P5\n2 2\n255\n\x01", "P5\n0 1\n255\n", "P5\n1 1\n15\n\x01",
                               "P5\n99999999 99999999\n255\n"};
  for (const std::string& c : cases) EXPECT_FALSE(ParsePgm(Text(c))) << c;
}

TEST(Bmp, WritesBottomUpTwentyFourBitWithPaddedRows) {
  // The two marked pixels sit in opposite corners and have three different channel values, so a
  // flipped row order or swapped channels would show.
  RgbPicture picture(3, 2);
  picture.At(0, 0) = {1, 2, 3};     // top left
  picture.At(2, 1) = {10, 20, 30};  // bottom right
  const Bytes file = EncodeBmp24(picture);
  const std::uint32_t stride = 12;  // 9 bytes padded to 12
  ASSERT_EQ(file.size(), 54u + 2 * stride);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(ReadU32(&file[2]), file.size());
  EXPECT_EQ(ReadU32(&file[10]), 54u);
  EXPECT_EQ(ReadU32(&file[18]), 3u);
  EXPECT_EQ(ReadU32(&file[22]), 2u) << "positive height: bottom-up";
  EXPECT_EQ(ReadU16(&file[28]), 24);
  EXPECT_EQ(ReadU32(&file[30]), 0u);
  // The first stored row is the bottom one; pixels are blue, green, red.
  EXPECT_EQ((Bytes(file.begin() + 54 + 6, file.begin() + 54 + 9)), (Bytes{30, 20, 10}));
  // One stride further on comes the top row, whose first pixel {1, 2, 3} is stored as 3, 2, 1.
  EXPECT_EQ((Bytes(file.begin() + 54 + stride, file.begin() + 54 + stride + 3)), (Bytes{3, 2, 1}));
}

TEST(Still, IsADesignedPictureOfTheDeliveredSize) {
  // A solid mask, 40 * 10 = 400 fully opaque samples, stands in for each of the three texts, so no
  // mask file is needed.
  GrayMask bar{40, 10, std::vector<std::uint8_t>(400, 255)};
  const RgbPicture picture = DrawStill({bar, bar, bar});
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  std::set<int> colours;
  // Packs the three channels into one integer so that the set counts distinct colours.
  for (const Rgb& p : picture.pixels) colours.insert(p.red << 16 | p.green << 8 | p.blue);
  EXPECT_GT(colours.size(), 100u) << "a gradient, an emblem and text, not a flat fill";
  // The text colour reaches the middle of the title mask.
  EXPECT_GT(picture.At(320, 245).red, 200);
}

}  // namespace
}  // namespace media
