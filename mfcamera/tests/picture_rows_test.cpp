// The same-size rows that go from source bytes straight into NV12, YUY2 and RGB32,
// against the planar loops that the scaled path uses (Unpack, then Luma and ChromaNv12
// or Yuy2): the vector code, its portable twin and the planar form must agree bit for
// bit at every width, whole blocks of eight pixels or not, with nothing read past a
// row (each lies in a buffer of exactly its bytes, for the sanitizers) and nothing
// written past its output.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mfcamera/core/picture.h"
#include "mfcamera/core/picture_rows.h"

namespace halvik::mfcamera {
namespace {

constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kTail = 16;  // guard bytes after each output row

enum class Pattern { kRandom, kExtremes };

struct RowCase {
  int width;
  Pattern pattern;
};

// Widths below a block, between blocks, odd ones (the last pixel has no pair, so the
// YUV rows leave it), and the camera's own sizes; extremes (each byte 0 or 255) drive
// the sums to the clamps.
const RowCase kRowCases[] = {
    {1, Pattern::kRandom},    {2, Pattern::kRandom},     {3, Pattern::kRandom},    {6, Pattern::kRandom},
    {8, Pattern::kRandom},    {9, Pattern::kRandom},     {14, Pattern::kRandom},   {16, Pattern::kRandom},
    {18, Pattern::kRandom},   {30, Pattern::kExtremes},  {34, Pattern::kRandom},   {641, Pattern::kRandom},
    {642, Pattern::kExtremes}, {1278, Pattern::kRandom}, {1918, Pattern::kRandom}, {1920, Pattern::kExtremes},
};

std::vector<std::uint8_t> SourceRow(int width, Pattern pattern, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * 3);
  for (auto& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
    if (pattern == Pattern::kExtremes) byte = byte & 0x80 ? 255 : 0;
  }
  return bytes;
}

// An output row with guard bytes after it.
struct Out {
  std::vector<std::uint8_t> bytes;
  explicit Out(std::size_t length) : bytes(length + kTail, kGuard) {}
  std::uint8_t* data() { return bytes.data(); }
  bool TailIntact(std::size_t length) const {
    for (std::size_t i = length; i < bytes.size(); ++i)
      if (bytes[i] != kGuard) return false;
    return true;
  }
};

struct PlanarRow {
  std::array<std::int16_t, kMaxWidth> r{}, g{}, b{};
  explicit PlanarRow(const std::vector<std::uint8_t>& src) {
    rows::Unpack(src.data(), static_cast<int>(src.size() / 3), view());
  }
  rows::Planar view() { return {r.data(), g.data(), b.data()}; }
};

// Which of the three producers made a row.
enum class Producer { kPlanar, kPortable, kDirect };
const Producer kProducers[] = {Producer::kPlanar, Producer::kPortable, Producer::kDirect};
const char* NameOf(Producer p) { return p == Producer::kPlanar ? "planar" : p == Producer::kPortable ? "portable" : "direct"; }

struct Nv12Rows {
  Out yTop, yBottom, cbcr;
  explicit Nv12Rows(int width)
      : yTop(static_cast<std::size_t>(width)), yBottom(static_cast<std::size_t>(width)),
        cbcr(static_cast<std::size_t>(width / 2 * 2)) {}
};

Nv12Rows MakeNv12(Producer producer, const std::vector<std::uint8_t>& top, const std::vector<std::uint8_t>& bottom,
                  const rows::Coefficients& c, int width) {
  Nv12Rows out(width);
  const int pairs = width / 2;
  if (producer == Producer::kPlanar) {
    PlanarRow t(top), b(bottom);
    rows::Luma(t.view(), c, 2 * pairs, out.yTop.data());
    rows::Luma(b.view(), c, 2 * pairs, out.yBottom.data());
    rows::ChromaNv12(t.view(), b.view(), c, pairs, out.cbcr.data());
  } else {
    const auto convert = producer == Producer::kDirect ? rows::Nv12FromSource : rows::portable::Nv12FromSource;
    convert(top.data(), bottom.data(), c, pairs, out.yTop.data(), out.yBottom.data(), out.cbcr.data());
  }
  return out;
}

Out MakeYuy2(Producer producer, const std::vector<std::uint8_t>& src, const rows::Coefficients& c, int width) {
  Out out(static_cast<std::size_t>(width / 2 * 4));
  if (producer == Producer::kPlanar) {
    PlanarRow p(src);
    rows::Yuy2(p.view(), c, width / 2, out.data());
  } else {
    (producer == Producer::kDirect ? rows::Yuy2FromSource : rows::portable::Yuy2FromSource)(src.data(), c, width / 2,
                                                                                             out.data());
  }
  return out;
}

class SameSizeRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(SameSizeRows, Nv12AndYuy2AgreeWithThePlanarLoopsBitForBit) {
  const RowCase& rc = GetParam();
  const std::vector<std::uint8_t> top = SourceRow(rc.width, rc.pattern, 11u + rc.width);
  const std::vector<std::uint8_t> bottom = SourceRow(rc.width, rc.pattern, 12u + rc.width);
  const std::size_t luma = static_cast<std::size_t>(rc.width / 2 * 2);
  for (const bool bt709 : {false, true}) {
    const rows::Coefficients& c = rows::CoefficientsFor(bt709);
    const Nv12Rows planar = MakeNv12(Producer::kPlanar, top, bottom, c, rc.width);
    const Out planarYuy2 = MakeYuy2(Producer::kPlanar, top, c, rc.width);
    for (const Producer producer : kProducers) {
      SCOPED_TRACE(std::string(NameOf(producer)) + (bt709 ? " bt709" : " bt601"));
      const Nv12Rows nv12 = MakeNv12(producer, top, bottom, c, rc.width);
      EXPECT_EQ(nv12.yTop.bytes, planar.yTop.bytes);
      EXPECT_EQ(nv12.yBottom.bytes, planar.yBottom.bytes);
      EXPECT_EQ(nv12.cbcr.bytes, planar.cbcr.bytes);
      EXPECT_TRUE(nv12.yTop.TailIntact(luma) && nv12.yBottom.TailIntact(luma) && nv12.cbcr.TailIntact(luma));
      const Out yuy2 = MakeYuy2(producer, top, c, rc.width);
      EXPECT_EQ(yuy2.bytes, planarYuy2.bytes);
      EXPECT_TRUE(yuy2.TailIntact(2 * luma));
    }
  }
}

TEST_P(SameSizeRows, Rgb32IsTheSourceWithAnOpaqueFourthByte) {
  const RowCase& rc = GetParam();
  const std::vector<std::uint8_t> src = SourceRow(rc.width, rc.pattern, 13u + rc.width);
  std::vector<std::uint8_t> expected(static_cast<std::size_t>(rc.width) * 4 + kTail, kGuard);
  for (std::size_t i = 0; i < static_cast<std::size_t>(rc.width); ++i) {
    for (std::size_t k = 0; k < 3; ++k) expected[4 * i + k] = src[3 * i + k];
    expected[4 * i + 3] = 255;
  }
  for (const bool direct : {false, true}) {
    Out out(static_cast<std::size_t>(rc.width) * 4);
    (direct ? rows::CopyBgrx : rows::portable::CopyBgrx)(src.data(), rc.width, out.data());
    EXPECT_EQ(out.bytes, expected) << (direct ? "direct" : "portable");
  }
}

struct RowCaseName {
  std::string operator()(const ::testing::TestParamInfo<RowCase>& param) const {
    return std::to_string(param.param.width) + (param.param.pattern == Pattern::kExtremes ? "_extremes" : "_random");
  }
};

INSTANTIATE_TEST_SUITE_P(Widths, SameSizeRows, ::testing::ValuesIn(kRowCases), RowCaseName());

// Every x86 build is meant to run the SSE2 rows; a build setting that lost -msse2 would
// quietly fall back to the portable loops.
TEST(SameSizeRows, X86BuildsRunTheVectorRows) {
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_TRUE(rows::VectorRows());
#else
  GTEST_SKIP() << "no vector rows on this processor";
#endif
}

}  // namespace
}  // namespace halvik::mfcamera
