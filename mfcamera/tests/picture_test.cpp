// The picture converter against the formulas it implements, worked out here in double
// precision: where a fitted source lands, its bilinear samples, limited-range YCbCr with
// the matrix the output size calls for, chroma as the mean of its pixels, exact black
// bars and exact same-size copies, and nothing written outside the picture's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mfcamera/core/picture.h"
#include "mfcamera/tests/picture_support.h"

namespace halvik::mfcamera {
namespace {

using test::Canvas;
using test::Frame;
using test::Stride;

struct Rgb {
  double r, g, b;
};

struct Ycc {
  double y, cb, cr;
};

// Limited-range YCbCr from 8-bit RGB: Y' = Kr R + Kg G + Kb B, then Y, B - Y' and R - Y'
// scaled into 16-235 and 16-240.
Ycc ToYcc(Rgb p, bool bt709) {
  const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1 - kr - kb;
  const double luma = kr * p.r + kg * p.g + kb * p.b;
  return {16 + 219 * luma / 255, 128 + 224 * (p.b - luma) / (2 * (1 - kb)) / 255,
          128 + 224 * (p.r - luma) / (2 * (1 - kr)) / 255};
}

Rgb Mean(Rgb a, Rgb b) { return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2}; }

// The source as the converter should see it at picture column i, row j (top-down).
struct Reference {
  const std::vector<std::uint8_t>& frame;
  int width, height;
  Rect rect;

  bool Scaled() const { return rect.width != width || rect.height != height; }

  Rgb Pixel(int x, int y) const {
    const std::uint8_t* p = &frame[Stride(width) * static_cast<std::size_t>(height - 1 - y) + static_cast<std::size_t>(x) * 3];
    return {double(p[2]), double(p[1]), double(p[0])};
  }

  // Sample centres aligned: output i sits at source (i + 0.5) * size / count - 0.5.
  static void Taps(int i, int count, int size, int& first, int& second, double& weight) {
    const double at = std::clamp((i + 0.5) * size / count - 0.5, 0.0, double(size - 1));
    first = int(std::floor(at));
    second = std::min(first + 1, size - 1);
    weight = at - first;
  }

  Rgb At(int i, int j) const {
    if (!Scaled()) return Pixel(i, j);
    int x0, x1, y0, y1;
    double fx, fy;
    Taps(i, rect.width, width, x0, x1, fx);
    Taps(j, rect.height, height, y0, y1, fy);
    const auto lerp = [](Rgb a, Rgb b, double f) {
      return Rgb{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
    };
    return lerp(lerp(Pixel(x0, y0), Pixel(x1, y0), fx), lerp(Pixel(x0, y1), Pixel(x1, y1), fx), fy);
  }
};

// Counts outputs off their expected value (more than `tolerance` away) and remembers
// the first, so that a failing case prints one line, not a million.
struct Tally {
  int wrong = 0;
  std::string first;
  void Check(double expected, int actual, double tolerance, const char* what, int x, int y) {
    if (std::fabs(expected - actual) <= tolerance) return;
    if (!wrong++)
      first = std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + ": " +
              std::to_string(actual) + " for " + std::to_string(expected);
  }
};

bool Inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

void CheckNv12(const Canvas& out, const Reference& ref, bool bt709, Tally& tally) {
  const Rect& r = ref.rect;
  for (int y = 0; y < out.picture.height; ++y)
    for (int x = 0; x < out.picture.width; ++x) {
      const bool in = Inside(r, x, y);
      tally.Check(in ? ToYcc(ref.At(x - r.x, y - r.y), bt709).y : 16, out.At(0, y, x), in ? 1 : 0, "Y", x, y);
    }
  for (int y = 0; y < out.picture.height; y += 2)
    for (int x = 0; x < out.picture.width; x += 2) {
      const bool in = Inside(r, x, y);
      Ycc expected{0, 128, 128};
      if (in) {
        const int i = x - r.x, j = y - r.y;
        expected = ToYcc(Mean(Mean(ref.At(i, j), ref.At(i + 1, j)), Mean(ref.At(i, j + 1), ref.At(i + 1, j + 1))), bt709);
      }
      tally.Check(expected.cb, out.At(1, y / 2, x), in ? 1 : 0, "Cb", x, y);
      tally.Check(expected.cr, out.At(1, y / 2, x + 1), in ? 1 : 0, "Cr", x, y);
    }
}

void CheckYuy2(const Canvas& out, const Reference& ref, bool bt709, Tally& tally) {
  const Rect& r = ref.rect;
  for (int y = 0; y < out.picture.height; ++y)
    for (int x = 0; x < out.picture.width; x += 2) {
      const bool in = Inside(r, x, y);
      Ycc left{16, 128, 128}, right{16, 128, 128}, pair{16, 128, 128};
      if (in) {
        const Rgb a = ref.At(x - r.x, y - r.y), b = ref.At(x + 1 - r.x, y - r.y);
        left = ToYcc(a, bt709), right = ToYcc(b, bt709), pair = ToYcc(Mean(a, b), bt709);
      }
      const double tolerance = in ? 1 : 0;
      tally.Check(left.y, out.At(0, y, 2 * x), tolerance, "Y0", x, y);
      tally.Check(pair.cb, out.At(0, y, 2 * x + 1), tolerance, "Cb", x, y);
      tally.Check(right.y, out.At(0, y, 2 * x + 2), tolerance, "Y1", x, y);
      tally.Check(pair.cr, out.At(0, y, 2 * x + 3), tolerance, "Cr", x, y);
    }
}

// A source the size of its rectangle is copied byte for byte; a scaled one within 1.
void CheckRgb32(const Canvas& out, const Reference& ref, Tally& tally) {
  const Rect& r = ref.rect;
  for (int y = 0; y < out.picture.height; ++y)
    for (int x = 0; x < out.picture.width; ++x) {
      const bool in = Inside(r, x, y);
      const Rgb p = in ? ref.At(x - r.x, y - r.y) : Rgb{0, 0, 0};
      const double tolerance = in && ref.Scaled() ? 1 : 0;
      tally.Check(p.b, out.At(0, y, 4 * x), tolerance, "B", x, y);
      tally.Check(p.g, out.At(0, y, 4 * x + 1), tolerance, "G", x, y);
      tally.Check(p.r, out.At(0, y, 4 * x + 2), tolerance, "R", x, y);
      tally.Check(255, out.At(0, y, 4 * x + 3), 0, "X", x, y);
    }
}

struct Case {
  const char* name;
  Format format;
  int widthSrc, heightSrc, width, height;
  bool bt709;   // the matrix the output size calls for
  int padding;  // bytes after each destination row
};

const Case kCases[] = {
    {"nv12 same size", Format::kNv12, 640, 480, 640, 480, false, 0},
    {"yuy2 same size", Format::kYuy2, 640, 480, 640, 480, false, 24},
    {"rgb32 same size", Format::kRgb32, 640, 480, 640, 480, false, 64},
    {"nv12 same size hd", Format::kNv12, 1280, 720, 1280, 720, true, 32},
    {"yuy2 same size full hd", Format::kYuy2, 1920, 1080, 1920, 1080, true, 0},
    {"rgb32 same size full hd", Format::kRgb32, 1920, 1080, 1920, 1080, true, 12},
    {"nv12 scaled down", Format::kNv12, 1920, 1080, 1280, 720, true, 16},
    {"nv12 wider source, letterbox", Format::kNv12, 1280, 720, 640, 480, false, 48},
    {"yuy2 wider source, letterbox", Format::kYuy2, 1920, 1080, 640, 480, false, 8},
    {"rgb32 taller source, pillarbox", Format::kRgb32, 640, 480, 1280, 720, true, 4},
    {"nv12 taller source, pillarbox", Format::kNv12, 480, 640, 1920, 1080, true, 2},
    {"yuy2 tiny source", Format::kYuy2, 3, 2, 640, 480, false, 6},
    {"nv12 single pixel", Format::kNv12, 1, 1, 640, 480, false, 10},
    {"yuy2 odd source", Format::kYuy2, 641, 479, 1920, 1080, true, 20},
    {"rgb32 odd source", Format::kRgb32, 333, 217, 640, 480, false, 0},
    {"nv12 odd source", Format::kNv12, 1023, 767, 1280, 720, true, 30},
    {"nv12 unscaled letterbox", Format::kNv12, 640, 360, 640, 480, false, 8},
    {"rgb32 unscaled letterbox", Format::kRgb32, 640, 360, 640, 480, false, 8},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConvertCase : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertCase, MatchesTheReferenceWithExactBarsAndGuards) {
  const Case& c = GetParam();
  ASSERT_EQ(MatrixForSize(c.width, c.height) == Matrix::kBt709, c.bt709);
  const std::vector<std::uint8_t> frame = Frame(c.widthSrc, c.heightSrc, 7u + static_cast<std::uint32_t>(c.widthSrc));
  Canvas out(c.format, c.width, c.height, c.padding);
  const auto converter = std::make_unique<PictureConverter>();
  ASSERT_EQ(converter->Convert({frame.data(), frame.size(), c.widthSrc, c.heightSrc}, out.picture), Result::kOk);

  const Reference ref{frame, c.widthSrc, c.heightSrc, FitRect(c.widthSrc, c.heightSrc, c.width, c.height)};
  Tally tally;
  if (c.format == Format::kNv12) CheckNv12(out, ref, c.bt709, tally);
  if (c.format == Format::kYuy2) CheckYuy2(out, ref, c.bt709, tally);
  if (c.format == Format::kRgb32) CheckRgb32(out, ref, tally);
  EXPECT_EQ(tally.wrong, 0) << "first: " << tally.first;
  EXPECT_TRUE(out.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertCase, ::testing::ValuesIn(kCases), test::CaseName());

// A converter reused for another source size and format must not carry anything over
// (its cached scaled rows above all): the second picture equals a fresh converter's.
TEST(PictureConverter, ReuseAcrossSizesGivesWhatAFreshOneGives) {
  const auto reused = std::make_unique<PictureConverter>();
  const std::vector<std::uint8_t> first = Frame(800, 600, 3), second = Frame(1280, 720, 4);
  Canvas warm(Format::kNv12, 640, 480, 0), again(Format::kNv12, 640, 480, 0), fresh(Format::kNv12, 640, 480, 0);
  ASSERT_EQ(reused->Convert({first.data(), first.size(), 800, 600}, warm.picture), Result::kOk);
  ASSERT_EQ(reused->Convert({second.data(), second.size(), 1280, 720}, again.picture), Result::kOk);
  ASSERT_EQ(std::make_unique<PictureConverter>()->Convert({second.data(), second.size(), 1280, 720}, fresh.picture),
            Result::kOk);
  EXPECT_EQ(again.bytes, fresh.bytes);
}

// Known colours in both matrices, so the reference above is itself checked against
// values worked out by others: white, black and the primaries at full level.
struct Swatch {
  std::uint8_t r, g, b;
  bool bt709;
  int y, cb, cr;
};
const Swatch kSwatches[] = {
    {255, 255, 255, false, 235, 128, 128}, {0, 0, 0, false, 16, 128, 128},  {255, 0, 0, false, 81, 90, 240},
    {0, 255, 0, false, 145, 54, 34},       {0, 0, 255, false, 41, 240, 110}, {255, 255, 255, true, 235, 128, 128},
    {255, 0, 0, true, 63, 102, 240},       {0, 255, 0, true, 173, 42, 26},   {0, 0, 255, true, 32, 240, 118},
};

class SwatchCase : public ::testing::TestWithParam<Swatch> {};

TEST_P(SwatchCase, PlainColourGivesItsKnownValues) {
  const Swatch& s = GetParam();
  const int width = s.bt709 ? 1280 : 640, height = s.bt709 ? 720 : 480;
  std::vector<std::uint8_t> frame(Stride(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &frame[Stride(width) * y + static_cast<std::size_t>(x) * 3];
      p[0] = s.b, p[1] = s.g, p[2] = s.r;
    }
  Canvas nv12(Format::kNv12, width, height, 0), yuy2(Format::kYuy2, width, height, 0);
  const auto converter = std::make_unique<PictureConverter>();
  ASSERT_EQ(converter->Convert({frame.data(), frame.size(), width, height}, nv12.picture), Result::kOk);
  ASSERT_EQ(converter->Convert({frame.data(), frame.size(), width, height}, yuy2.picture), Result::kOk);
  const Ycc ref = ToYcc({double(s.r), double(s.g), double(s.b)}, s.bt709);
  EXPECT_EQ(std::lround(ref.y), s.y);
  EXPECT_EQ(std::lround(ref.cb), s.cb);
  EXPECT_EQ(std::lround(ref.cr), s.cr);
  EXPECT_EQ(nv12.At(0, 101, 77), s.y);
  EXPECT_EQ(nv12.At(1, 50, 76), s.cb);
  EXPECT_EQ(nv12.At(1, 50, 77), s.cr);
  EXPECT_EQ(yuy2.At(0, 101, 4 * 38), s.y);
  EXPECT_EQ(yuy2.At(0, 101, 4 * 38 + 1), s.cb);
  EXPECT_EQ(yuy2.At(0, 101, 4 * 38 + 3), s.cr);
}

INSTANTIATE_TEST_SUITE_P(Swatches, SwatchCase, ::testing::ValuesIn(kSwatches));

// Fitted rectangles: full width or height, the other side by the aspect ratio to the
// nearest even size, centred to an even offset.
struct Fit {
  int widthSrc, heightSrc, width, height;
  Rect rect;
};
const Fit kFits[] = {
    {640, 480, 640, 480, {0, 0, 640, 480}},      {1280, 720, 640, 480, {0, 60, 640, 360}},
    {1920, 1080, 1280, 720, {0, 0, 1280, 720}},  {640, 480, 1280, 720, {160, 0, 960, 720}},
    {480, 640, 1920, 1080, {554, 0, 810, 1080}}, {1, 1, 640, 480, {80, 0, 480, 480}},
    {1920, 1, 640, 480, {0, 238, 640, 2}},       {1, 1080, 1920, 1080, {958, 0, 2, 1080}},
    {641, 479, 640, 480, {0, 0, 640, 478}},      {333, 217, 640, 480, {0, 30, 640, 418}},
};

TEST(FitRect, KeepsTheAspectAndCentresOnEvenOffsets) {
  for (const Fit& f : kFits)
    EXPECT_EQ(FitRect(f.widthSrc, f.heightSrc, f.width, f.height), f.rect)
        << f.widthSrc << "x" << f.heightSrc << " into " << f.width << "x" << f.height;
}

TEST(MatrixForSize, Bt709FromHighDefinitionUp) {
  EXPECT_EQ(MatrixForSize(640, 480), Matrix::kBt601);
  EXPECT_EQ(MatrixForSize(720, 576), Matrix::kBt601);
  EXPECT_EQ(MatrixForSize(1280, 720), Matrix::kBt709);
  EXPECT_EQ(MatrixForSize(1920, 1080), Matrix::kBt709);
}

}  // namespace
}  // namespace halvik::mfcamera
