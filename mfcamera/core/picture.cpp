/*
 * Checks both buffers, fits the frame into the output, paints the bars, then walks the fitted
 * rectangle from the top and hands rows to the loops in `rows`. A frame that already has the
 * rectangle's size goes from source bytes to output bytes directly. Any other size is scaled
 * across first, through column tables built once per frame, and then blended down between two
 * cached source rows. The tables, the cache and the blended rows are members reused from call to
 * call, so Convert has to prepare them before its row loops start.
 */
#include "mfcamera/core/picture.h"

#include <algorithm>
#include <cstring>

#include "mfcamera/core/picture_layout.h"
#include "mfcamera/core/picture_rows.h"

namespace halvik::mfcamera {
namespace {

using rows::kWeightOne;

// Three bytes per pixel rounded up to a multiple of four: width 5 gives 15 bytes, stored as 16.
std::size_t SourceStride(std::int32_t width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// Row `row` of the picture from the top: the rows are stored bottom-up.
const std::uint8_t* SourceLine(const SourceFrame& source, std::int32_t row) {
  return source.data + SourceStride(source.width) * static_cast<std::size_t>(source.height - 1 - row);
}

bool GoodSide(std::int32_t side, std::int32_t low, std::int32_t high) { return side >= low && side <= high; }

// The sides are bounded before they are multiplied, so the byte count is at most 5760 x 1080 and
// cannot overflow. The padding of the last row counts towards the required length.
Result CheckSource(const SourceFrame& source) {
  if (!source.data || !GoodSide(source.width, 1, kMaxWidth) || !GoodSide(source.height, 1, kMaxHeight))
    return Result::kBadSourceSize;
  if (source.length < SourceStride(source.width) * static_cast<std::size_t>(source.height))
    return Result::kShortSource;
  return Result::kOk;
}

Result CheckOutput(const OutputPicture& output) {
  // Has to come before LayoutOf, which gives the RGB32 layout for any value it does not recognise.
  if (!IsFormat(output.format)) return Result::kBadFormat;
  if (!GoodSide(output.width, 2, kMaxWidth) || !GoodSide(output.height, 2, kMaxHeight) || output.width % 2 ||
      output.height % 2)
    return Result::kBadOutputSize;
  const Layout layout = LayoutOf(output.format, output.width, output.height);
  for (int p = 0; p < layout.planes; ++p) {
    const Plane& plane = output.planes[p];
    const std::size_t rowBytes = static_cast<std::size_t>(layout.shape[p].rowBytes);
    if (!plane.data || plane.pitch < layout.shape[p].rowBytes) return Result::kBadPlane;
    // Written this way round so that no product of a pitch can overflow.
    const std::size_t gaps = static_cast<std::size_t>(layout.shape[p].rows - 1);
    // The last row needs its bytes but no padding after them. An NV12 chroma plane of 1920x1080 at
    // pitch 2048 needs 539 x 2048 + 1920 = 1105792 bytes; with one less the quotient drops to 2047
    // and the plane is refused. The first test keeps the subtraction from wrapping, and a plane of
    // one row has no gaps to divide by.
    if (plane.length < rowBytes || (gaps && (plane.length - rowBytes) / gaps < static_cast<std::size_t>(plane.pitch)))
      return Result::kShortPlane;
  }
  return Result::kOk;
}

// Where sample i of `count` output samples falls between the `size` source samples, with
// sample centres aligned: the first of the two source samples and the weight of the
// second. Integer arithmetic, so that every build places every sample alike.
struct Tap {
  std::int32_t first;
  std::int32_t second;
  std::int16_t weight;
};
// For 2 source samples spread over 4, the positions are -0.25, 0.25, 0.75 and 1.25: the outer two
// repeat an edge sample, and the inner two blend samples 0 and 1 with weights 4096 and 12288 of
// 16384.
Tap TapOf(std::int32_t i, std::int32_t count, std::int32_t size) {
  const std::int64_t numerator = (2 * std::int64_t{i} + 1) * size - count, denominator = 2 * std::int64_t{count};
  if (numerator <= 0) return {0, 0, 0};
  const auto first = static_cast<std::int32_t>(numerator / denominator);
  // At or past the last centre there is no sample to the right, so the last one stands for both
  // and `second` stays inside the source.
  if (first >= size - 1) return {size - 1, size - 1, 0};
  const std::int64_t rest = numerator % denominator;
  const auto weight = static_cast<std::int16_t>((rest * kWeightOne * 2 + denominator) / (2 * denominator));
  return {first, first + 1, weight};
}

// `bytes` of black from `at`, a whole number of columns.
void FillBlack(std::uint8_t* at, std::int32_t bytes, const PlaneShape& shape) {
  if (shape.bytesPerPixel == 1) {
    std::memset(at, shape.black[0], static_cast<std::size_t>(bytes));
    return;
  }
  // Going column by column works for YUY2 because Cb and Cr are both 128 in black, so 16,128 is
  // right for even and odd columns alike.
  for (std::int32_t k = 0; k < bytes; k += shape.bytesPerPixel)
    std::memcpy(at + k, shape.black, static_cast<std::size_t>(shape.bytesPerPixel));
}

// Bars in limited-range black: rows above and below the picture, columns beside it.
void FillBars(const OutputPicture& output, const Rect& rect) {
  const Layout layout = LayoutOf(output.format, output.width, output.height);
  for (int p = 0; p < layout.planes; ++p) {
    const PlaneShape& shape = layout.shape[p];
    const Plane& plane = output.planes[p];
    // `rect.y` and `rect.height` are even, so halving them for the NV12 chroma plane is exact: a
    // bar of 60 picture rows is 30 chroma rows.
    const std::int32_t top = rect.y / shape.rowDivisor, bottom = (rect.y + rect.height) / shape.rowDivisor;
    const std::int32_t left = rect.x * shape.bytesPerPixel, right = (rect.x + rect.width) * shape.bytesPerPixel;
    for (std::int32_t row = 0; row < shape.rows; ++row) {
      std::uint8_t* line = plane.data + row * plane.pitch;
      if (row < top || row >= bottom) {
        FillBlack(line, shape.rowBytes, shape);
        continue;
      }
      FillBlack(line, left, shape);
      FillBlack(line + right, shape.rowBytes - right, shape);
    }
  }
}

}  // namespace

Matrix MatrixForSize(std::int32_t width, std::int32_t height) {
  return width >= 1280 || height >= 720 ? Matrix::kBt709 : Matrix::kBt601;
}

// Shapes are compared by cross products, which avoids fractions. 1920x1080 into 640x480 takes the
// first branch: 180 pairs of rows, height 360, y = 120 / 4 * 2 = 60.
Rect FitRect(std::int32_t widthSrc, std::int32_t heightSrc, std::int32_t widthDst, std::int32_t heightDst) {
  const std::int64_t ws = widthSrc, hs = heightSrc, wd = widthDst, hd = heightDst;
  if (ws * hd >= wd * hs) {  // as wide or wider: full width, bars above and below
    // Rounds to the nearest whole pair of rows. A very flat source such as 1920x1 into 640x480
    // rounds to no pairs, and the clamp then keeps two rows.
    const auto pairs = static_cast<std::int32_t>((wd * hs + ws) / (2 * ws));
    const std::int32_t height = std::clamp(2 * pairs, 2, heightDst);
    return {0, (heightDst - height) / 4 * 2, widthDst, height};
  }
  const auto pairs = static_cast<std::int32_t>((hd * ws + hs) / (2 * hs));
  const std::int32_t width = std::clamp(2 * pairs, 2, widthDst);
  return {(widthDst - width) / 4 * 2, 0, width, heightDst};
}

void PictureConverter::PrepareColumns(std::int32_t widthSrc, std::int32_t count) noexcept {
  for (std::int32_t i = 0; i < count; ++i) {
    const Tap tap = TapOf(i, count, widthSrc);
    column0_[i] = tap.first * 3;
    column1_[i] = tap.second * 3;
    columnWeight_[i] = tap.weight;
  }
}

// Looks the source row up by number and scales it only on a miss. `keep` names the other row of
// the blend, whose slot must survive the load because the caller may already hold pointers into
// it. Going from rows 4,5 to rows 5,6 finds 5 in slot 1 and loads 6 over 4.
rows::Planar PictureConverter::ScaledSourceRow(const SourceFrame& source, std::int32_t sourceRow,
                                               std::int32_t keep, int count) noexcept {
  int slot = scaledRow_[0] == sourceRow ? 0 : scaledRow_[1] == sourceRow ? 1 : -1;
  if (slot < 0) {
    slot = scaledRow_[0] == keep ? 1 : 0;
    rows::ScaleColumns(SourceLine(source, sourceRow), column0_.data(), column1_.data(), columnWeight_.data(), count,
                       {scaled_[3 * slot].data(), scaled_[3 * slot + 1].data(), scaled_[3 * slot + 2].data()});
    scaledRow_[slot] = sourceRow;
  }
  return {scaled_[3 * slot].data(), scaled_[3 * slot + 1].data(), scaled_[3 * slot + 2].data()};
}

rows::Planar PictureConverter::PictureRow(const SourceFrame& source, const Rect& rect, std::int32_t row,
                                          int slot) noexcept {
  const rows::Planar out{picture_[3 * slot].data(), picture_[3 * slot + 1].data(), picture_[3 * slot + 2].data()};
  // Only scaled pictures come here; same-size rows go from the source's bytes straight
  // into the output. The blend also copies a row of weight 0 out of the cache, whose next load may
  // replace it while NV12 still needs it.
  const Tap tap = TapOf(row, rect.height, source.height);
  const rows::Planar first = ScaledSourceRow(source, tap.first, tap.second, rect.width);
  const rows::Planar second = ScaledSourceRow(source, tap.second, tap.first, rect.width);
  rows::BlendRows(first, second, tap.weight, rect.width, out);
  return out;
}

Result PictureConverter::Convert(const SourceFrame& source, const OutputPicture& output) noexcept {
  if (const Result checked = CheckOutput(output); checked != Result::kOk) return checked;
  if (const Result checked = CheckSource(source); checked != Result::kOk) return checked;

  const Rect rect = FitRect(source.width, source.height, output.width, output.height);
  // One differing side is enough to send the whole picture through the scaler.
  const bool scaled = rect.width != source.width || rect.height != source.height;
  if (scaled) PrepareColumns(source.width, rect.width);
  // Rows are cached by number alone, so without this reset a new frame would pick up scaled pixels
  // of the previous one.
  scaledRow_ = {-1, -1};
  FillBars(output, rect);

  const rows::Coefficients& coefficients =
      rows::CoefficientsFor(MatrixForSize(output.width, output.height) == Matrix::kBt709);
  const Plane& main = output.planes[0];
  const auto lineAt = [&](const Plane& plane, std::int32_t row, std::int32_t offset) {
    return plane.data + row * plane.pitch + offset;
  };
  switch (output.format) {
    case Format::kNv12:
      for (std::int32_t i = 0; i < rect.height; i += 2) {
        // Two columns share one two-byte Cb,Cr pair, so the even `rect.x` is also the byte offset
        // here and lands on a Cb.
        std::uint8_t* chroma = lineAt(output.planes[1], (rect.y + i) / 2, rect.x);
        if (!scaled) {
          rows::Nv12FromSource(SourceLine(source, i), SourceLine(source, i + 1), coefficients, rect.width / 2,
                               lineAt(main, rect.y + i, rect.x), lineAt(main, rect.y + i + 1, rect.x), chroma);
          continue;
        }
        // Each row gets its own slot of `picture_`, since ChromaNv12 reads both together.
        const rows::Planar top = PictureRow(source, rect, i, 0), bottom = PictureRow(source, rect, i + 1, 1);
        rows::Luma(top, coefficients, rect.width, lineAt(main, rect.y + i, rect.x));
        rows::Luma(bottom, coefficients, rect.width, lineAt(main, rect.y + i + 1, rect.x));
        rows::ChromaNv12(top, bottom, coefficients, rect.width / 2, chroma);
      }
      break;
    case Format::kYuy2:
      for (std::int32_t i = 0; i < rect.height; ++i) {
        std::uint8_t* line = lineAt(main, rect.y + i, rect.x * 2);
        if (scaled)
          rows::Yuy2(PictureRow(source, rect, i, 0), coefficients, rect.width / 2, line);
        else
          rows::Yuy2FromSource(SourceLine(source, i), coefficients, rect.width / 2, line);
      }
      break;
    case Format::kRgb32:
      for (std::int32_t i = 0; i < rect.height; ++i) {
        std::uint8_t* line = lineAt(main, rect.y + i, rect.x * 4);
        if (scaled)
          rows::Bgrx(PictureRow(source, rect, i, 0), rect.width, line);
        else
          rows::CopyBgrx(SourceLine(source, i), rect.width, line);
      }
      break;
  }
  return Result::kOk;
}

}  // namespace halvik::mfcamera
