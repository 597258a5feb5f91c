// RLE8 coding of the quality clips: what the encoder writes must decode to the same
// frame, in every mix of runs and literal bytes, and a damaged stream must be refused.
#include "rle8.h"

#include <gtest/gtest.h>

#include <string>

namespace media {
namespace {

struct RowCase {
  const char* name;
  std::vector<std::uint8_t> row;
};

std::vector<std::uint8_t> Repeat(std::uint8_t value, int count) { return std::vector<std::uint8_t>(count, value); }
std::vector<std::uint8_t> Counting(int count) {
  std::vector<std::uint8_t> v(count);
  for (int i = 0; i < count; ++i) v[i] = static_cast<std::uint8_t>(i * 7);
  return v;
}
std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Rle8, RoundTripsRowsOfEveryShape) {
  const RowCase cases[] = {
      {"one pixel", {9}},
      {"two different", {1, 2}},
      {"three different (shortest absolute run)", {1, 2, 3}},
      {"run of 255", Repeat(4, 255)},
      {"run of 256 needs two records", Repeat(4, 256)},
      {"run of 600", Repeat(5, 600)},
      {"255 literals", Counting(255)},
      {"256 literals", Counting(256)},
      {"odd literal count gets padding", Counting(7)},
      {"literals then run", Join(Counting(5), Repeat(3, 10))},
      {"run then two literals", Join(Repeat(3, 10), {8, 9})},
      {"pairs never form a run", {1, 1, 2, 2, 1, 1, 2, 2}},
  };
  for (const RowCase& c : cases) {
    const int width = static_cast<int>(c.row.size());
    std::vector<std::uint8_t> frame = c.row;                  // two rows: the row and
    frame.insert(frame.end(), c.row.rbegin(), c.row.rend());  // the row reversed
    const Bytes coded = EncodeRle8(frame, width, 2);
    const auto decoded = DecodeRle8(coded.data(), coded.size(), width, 2);
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_EQ(*decoded, frame) << c.name;
    EXPECT_EQ(coded.size() % 2, 0u) << c.name << ": records are 16-bit aligned";
  }
}

TEST(Rle8, FlatPictureCompressesToFewRecords) {
  const Bytes coded = EncodeRle8(Repeat(7, 300 * 206), 300, 206);
  // Two records per row (255 + 45), an end-of-line per row but the last, end-of-bitmap.
  EXPECT_EQ(coded.size(), 206u * 4 + 205u * 2 + 2);
}

TEST(Rle8, DecoderRefusesDamagedStreams) {
  const std::vector<std::uint8_t> frame = Join(Counting(6), Repeat(1, 6));
  const Bytes good = EncodeRle8(frame, 12, 1);
  struct Damaged {
    const char* name;
    Bytes data;
    int width;
  };
  const Damaged cases[] = {
      {"no end-of-bitmap", Bytes(good.begin(), good.end() - 2), 12},
      {"cut inside an absolute run", Bytes(good.begin(), good.begin() + 4), 12},
      {"run wider than the picture", {20, 1, 0, 1}, 12},
      {"rows beyond the picture", {1, 1, 0, 0, 1, 1, 0, 1}, 12},
      {"empty", {}, 12},
  };
  for (const Damaged& d : cases) EXPECT_FALSE(DecodeRle8(d.data.data(), d.data.size(), d.width, 1)) << d.name;
}

}  // namespace
}  // namespace media
