// The row loops' vector code against their plain loops, bit for bit, at every width,
// whole blocks or not, with nothing read past a row (each lies in a buffer of exactly
// its bytes, for the sanitizers) and nothing written past its output:
// - the same-size rows that go from source bytes straight into NV12, YUY2 and RGB32,
//   against the plain planar loops (Unpack, then Luma and ChromaNv12 or Yuy2);
// - the scaled path's column scaling, row blending and colour step.
#include <gtest/gtest.h>

#include <algorithm>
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
    rows::portable::Luma(t.view(), c, 2 * pairs, out.yTop.data());
    rows::portable::Luma(b.view(), c, 2 * pairs, out.yBottom.data());
    rows::portable::ChromaNv12(t.view(), b.view(), c, pairs, out.cbcr.data());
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
    rows::portable::Yuy2(p.view(), c, width / 2, out.data());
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

// Planar samples as ScaleColumns and BlendRows give them: 64 times a byte, blended, and
// one or two below 0 where a blend rounds down next to black.
std::vector<std::int16_t> Samples(int width, Pattern pattern, std::uint32_t seed) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(width));
  for (auto& sample : samples) {
    seed = seed * 1664525u + 1013904223u;
    const auto value = static_cast<std::int32_t>(seed >> 16) % (64 * 255 + 3) - 2;
    sample = static_cast<std::int16_t>(pattern == Pattern::kExtremes ? (seed & 0x8000 ? 64 * 255 : -1) : value);
  }
  return samples;
}

struct SampleRow {
  std::vector<std::int16_t> r, g, b;
  SampleRow(int width, Pattern pattern, std::uint32_t seed)
      : r(Samples(width, pattern, seed)), g(Samples(width, pattern, seed + 1)), b(Samples(width, pattern, seed + 2)) {}
  rows::Planar view() { return {r.data(), g.data(), b.data()}; }
};

TEST_P(SameSizeRows, ScaledColourStepAgreesWithThePlainLoopsBitForBit) {
  const RowCase& rc = GetParam();
  const int pairs = rc.width / 2;
  SampleRow top(rc.width, rc.pattern, 21u + rc.width), bottom(rc.width, rc.pattern, 31u + rc.width);
  const rows::Planar t = top.view(), b = bottom.view();
  for (const bool bt709 : {false, true}) {
    SCOPED_TRACE(bt709 ? "bt709" : "bt601");
    const rows::Coefficients& c = rows::CoefficientsFor(bt709);
    const auto width = static_cast<std::size_t>(rc.width), even = static_cast<std::size_t>(2 * pairs);
    Out luma(width), lumaPlain(width), chroma(even), chromaPlain(even), yuy2(2 * even), yuy2Plain(2 * even);
    Out bgrx(4 * width), bgrxPlain(4 * width);
    rows::Luma(t, c, rc.width, luma.data());
    rows::portable::Luma(t, c, rc.width, lumaPlain.data());
    rows::ChromaNv12(t, b, c, pairs, chroma.data());
    rows::portable::ChromaNv12(t, b, c, pairs, chromaPlain.data());
    rows::Yuy2(t, c, pairs, yuy2.data());
    rows::portable::Yuy2(t, c, pairs, yuy2Plain.data());
    rows::Bgrx(t, rc.width, bgrx.data());
    rows::portable::Bgrx(t, rc.width, bgrxPlain.data());
    EXPECT_EQ(luma.bytes, lumaPlain.bytes);
    EXPECT_EQ(chroma.bytes, chromaPlain.bytes);
    EXPECT_EQ(yuy2.bytes, yuy2Plain.bytes);
    EXPECT_EQ(bgrx.bytes, bgrxPlain.bytes);
    EXPECT_TRUE(luma.TailIntact(width) && chroma.TailIntact(even) && yuy2.TailIntact(2 * even) &&
                bgrx.TailIntact(4 * width));
  }
}

// A source row of `width` pixels scaled to another number of columns, down and up, with
// random weights on monotonic taps that end at the last pixel; then blended with another
// at weights from 0 to one.
TEST_P(SameSizeRows, ScalingAndBlendingAgreeWithThePlainLoopsBitForBit) {
  const RowCase& rc = GetParam();
  const std::vector<std::uint8_t> src = SourceRow(rc.width, rc.pattern, 41u + rc.width);
  for (const int columns : {rc.width, std::max(1, rc.width * 2 / 3), std::min(kMaxWidth, rc.width * 3 / 2 + 1)}) {
    SCOPED_TRACE("columns " + std::to_string(columns));
    std::vector<std::int32_t> at0(static_cast<std::size_t>(columns)), at1(at0.size());
    std::vector<std::int16_t> weight(at0.size());
    std::uint32_t seed = 5u + static_cast<std::uint32_t>(columns);
    for (std::size_t i = 0; i < at0.size(); ++i) {
      const auto first = static_cast<std::int32_t>(i * static_cast<std::size_t>(rc.width) / at0.size());
      at0[i] = 3 * first;
      at1[i] = 3 * std::min(first + 1, rc.width - 1);
      seed = seed * 1664525u + 1013904223u;
      weight[i] = static_cast<std::int16_t>((seed >> 16) % (rows::kWeightOne + 1));
    }
    at1.back() = 3 * (rc.width - 1);
    SampleRow vector(columns, rc.pattern, 1), plain(columns, rc.pattern, 2);
    rows::ScaleColumns(src.data(), at0.data(), at1.data(), weight.data(), columns, vector.view());
    rows::portable::ScaleColumns(src.data(), at0.data(), at1.data(), weight.data(), columns, plain.view());
    EXPECT_EQ(vector.r, plain.r);
    EXPECT_EQ(vector.g, plain.g);
    EXPECT_EQ(vector.b, plain.b);

    SampleRow other(columns, rc.pattern, 3);
    for (const std::int32_t w : {0, 1, 5000, 8192, rows::kWeightOne - 1, rows::kWeightOne}) {
      SampleRow blended(columns, rc.pattern, 4), blendedPlain(columns, rc.pattern, 5);
      rows::BlendRows(plain.view(), other.view(), w, columns, blended.view());
      rows::portable::BlendRows(plain.view(), other.view(), w, columns, blendedPlain.view());
      EXPECT_TRUE(blended.r == blendedPlain.r && blended.g == blendedPlain.g && blended.b == blendedPlain.b)
          << "weight " << w;
    }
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
