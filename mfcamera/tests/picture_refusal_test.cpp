// Frames and buffers that do not hold what their sizes claim: each is refused with its
// own result and leaves the buffer as it was. The limits themselves are accepted, so the
// checks are neither loose nor one byte too strict.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "mfcamera/core/picture.h"
#include "mfcamera/tests/picture_support.h"

namespace halvik::mfcamera {
namespace {

using test::Canvas;
using test::Frame;
using test::Stride;

// A valid source and output to start from; each case bends one thing.
struct Scene {
  // Owns the pixel bytes that source.data points into, so it must live as long as the source is in
  // use.
  std::vector<std::uint8_t> frame;
  SourceFrame source;
  // Its picture holds raw pointers into its own bytes, so a copied Scene would still point at the
  // first one's buffer; bends therefore take the Scene by reference.
  Canvas canvas;
  OutputPicture& out() { return canvas.picture; }
};

// The format lays out the canvas before bend runs, so a bend changes only what the converter is
// told, not the memory behind it. Names must stay distinct once CaseName has turned every
// non-alphanumeric character into an underscore.
struct Refusal {
  const char* name;
  Format format;
  std::function<void(Scene&)> bend;
  Result expected;
};

// The tightest plane length that holds every row at the plane's pitch.
std::size_t Tight(const Plane& plane, std::size_t rows, std::size_t rowBytes) {
  // The last row needs its pixels but not its padding: YUY2 at 64 x 48 with pitch 136 gives 136 *
  // 47 + 128 = 6520, where Canvas states 6528. Rows must be at least 1, or the unsigned
  // subtraction wraps.
  return static_cast<std::size_t>(plane.pitch) * (rows - 1) + rowBytes;
}

// Some cases break several rules at once and so pin the order of the checks: an output that is too
// wide also outgrows its pitch, yet must report the size. Sources and planes differ at the end: a
// source needs its last row's padding, so 959 of 960 bytes is short, while a plane may stop at its
// last pixel.
const Refusal kRefusals[] = {
    {"format out of range", Format::kNv12, [](Scene& s) { s.out().format = static_cast<Format>(7); }, Result::kBadFormat},
    {"no source", Format::kNv12, [](Scene& s) { s.source.data = nullptr; }, Result::kBadSourceSize},
    {"zero source width", Format::kYuy2, [](Scene& s) { s.source.width = 0; }, Result::kBadSourceSize},
    {"zero source height", Format::kYuy2, [](Scene& s) { s.source.height = 0; }, Result::kBadSourceSize},
    {"negative source width", Format::kRgb32, [](Scene& s) { s.source.width = -3; }, Result::kBadSourceSize},
    {"negative (top-down) source height", Format::kRgb32, [](Scene& s) { s.source.height = -2; },
     Result::kBadSourceSize},
    {"source too wide", Format::kNv12, [](Scene& s) { s.source.width = kMaxWidth + 1; }, Result::kBadSourceSize},
    {"source too high", Format::kNv12, [](Scene& s) { s.source.height = kMaxHeight + 1; }, Result::kBadSourceSize},
    {"source without its last row's padding byte", Format::kYuy2, [](Scene& s) { s.source.length -= 1; },
     Result::kShortSource},
    {"source claims more rows", Format::kRgb32, [](Scene& s) { s.source.height += 1; }, Result::kShortSource},
    {"zero output width", Format::kNv12, [](Scene& s) { s.out().width = 0; }, Result::kBadOutputSize},
    {"odd output width", Format::kYuy2, [](Scene& s) { s.out().width = 63; }, Result::kBadOutputSize},
    {"odd output height", Format::kNv12, [](Scene& s) { s.out().height = 47; }, Result::kBadOutputSize},
    {"negative output height", Format::kRgb32, [](Scene& s) { s.out().height = -48; }, Result::kBadOutputSize},
    {"output too wide", Format::kRgb32, [](Scene& s) { s.out().width = kMaxWidth + 2; }, Result::kBadOutputSize},
    {"no plane", Format::kYuy2, [](Scene& s) { s.out().planes[0].data = nullptr; }, Result::kBadPlane},
    {"no chroma plane", Format::kNv12, [](Scene& s) { s.out().planes[1].data = nullptr; }, Result::kBadPlane},
    {"pitch below the row", Format::kRgb32, [](Scene& s) { s.out().planes[0].pitch = 64 * 4 - 4; }, Result::kBadPlane},
    {"negative pitch", Format::kYuy2, [](Scene& s) { s.out().planes[0].pitch = -128; }, Result::kBadPlane},
    {"chroma pitch below the row", Format::kNv12, [](Scene& s) { s.out().planes[1].pitch = 62; }, Result::kBadPlane},
    {"plane a byte short", Format::kYuy2,
     [](Scene& s) { s.out().planes[0].length = Tight(s.out().planes[0], 48, 128) - 1; }, Result::kShortPlane},
    {"chroma plane a byte short", Format::kNv12,
     [](Scene& s) { s.out().planes[1].length = Tight(s.out().planes[1], 24, 64) - 1; }, Result::kShortPlane},
    {"pitch whose rows overflow a size", Format::kRgb32,
     [](Scene& s) { s.out().planes[0].pitch = std::numeric_limits<std::ptrdiff_t>::max() / 4; }, Result::kShortPlane},
    {"plane shorter than a row", Format::kNv12, [](Scene& s) { s.out().planes[0].length = 63; }, Result::kShortPlane},
    // The limits themselves.
    {"source of exactly its rows", Format::kNv12, [](Scene&) {}, Result::kOk},
    {"planes of exactly their rows", Format::kNv12,
     [](Scene& s) {
       // Drops the last row's 8 padding bytes from each stated length: 3456 becomes 3448 for luma,
       // 1728 becomes 1720 for chroma. The memory is still there and holds guards, so a write into
       // it is caught.
       s.out().planes[0].length = Tight(s.out().planes[0], 48, 64);
       s.out().planes[1].length = Tight(s.out().planes[1], 24, 64);
     },
     Result::kOk},
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusalCase : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalCase, RefusedWithItsResultAndNothingWritten) {
  const Refusal& r = GetParam();
  // A 21 x 15 source: 63 bytes of pixels in rows of 64, so the padding counts.
  Scene s{Frame(21, 15), {}, Canvas(r.format, 64, 48, 8)};
  // Set only now because the pointer must refer to the frame inside s, and before the bend, which
  // edits these fields.
  s.source = {s.frame.data(), s.frame.size(), 21, 15};
  // Stride(21) is 66 / 4 * 4 = 64, so 960 bytes in all; with any slack here the case one byte
  // short would prove nothing.
  ASSERT_EQ(s.frame.size(), Stride(21) * 15);
  r.bend(s);
  const auto converter = std::make_unique<PictureConverter>();
  EXPECT_EQ(converter->Convert(s.source, s.out()), r.expected);
  // An accepted picture overwrites its rows, so only the bytes around them can be checked.
  // Untouched scans the whole buffer without using the picture's fields, so a bent pitch or null
  // plane cannot mislead it.
  if (r.expected == Result::kOk)
    EXPECT_TRUE(s.canvas.GuardsIntact());
  else
    EXPECT_TRUE(s.canvas.Untouched());
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalCase, ::testing::ValuesIn(kRefusals), test::CaseName());

}  // namespace
}  // namespace halvik::mfcamera
