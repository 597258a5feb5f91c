// The row loops of the picture converter. Pixels travel between them as planar rows of
// 16-bit samples holding 64 times the 8-bit value (6 fraction bits), so that scaling
// rounds once at the end and not at every step.
//
// Each loop has an SSE2 form (picture_rows_sse2.cpp), which both Windows targets and the
// build machine run, and a plain form in `portable` (plain indexed loops over restrict-
// qualified rows, for the vectoriser), which ends each row, runs on any other
// processor and is the reference the SSE2 form is tested against bit for bit.
#pragma once

#include <cstdint>

namespace halvik::mfcamera::rows {

inline constexpr int kFractionBits = 6;
inline constexpr int kWeightBits = 14;  // bilinear weights and colour coefficients
inline constexpr std::int32_t kWeightOne = 1 << kWeightBits;

struct Planar {
  std::int16_t* r;
  std::int16_t* g;
  std::int16_t* b;
};

// The rows of a limited-range YCbCr matrix, scaled by kWeightOne and by 219/255 (Y) or
// 224/255 (Cb, Cr) so that 8-bit RGB maps onto 16-235 and 16-240.
struct Coefficients {
  std::int16_t yr, yg, yb;
  std::int16_t ur, ug, ub;
  std::int16_t vr, vg, vb;
};
const Coefficients& CoefficientsFor(bool bt709);

// One source row (B,G,R bytes) into planar samples, value for value: the planar form of
// a same-size row, from which the tests check the direct rows further down.
void Unpack(const std::uint8_t* src, int count, Planar out);

// The scaling and colour steps of planar rows.

// One source row scaled to `count` columns: column i blends the pixels at byte offsets
// at0[i] and at1[i] with weight[i] (of kWeightOne) on the second.
void ScaleColumns(const std::uint8_t* src, const std::int32_t* at0, const std::int32_t* at1,
                  const std::int16_t* weight, int count, Planar out);

// Blends two planar rows, `weight` (of kWeightOne) on the second.
void BlendRows(Planar first, Planar second, std::int32_t weight, int count, Planar out);

// Y of each pixel.
void Luma(Planar in, const Coefficients& c, int count, std::uint8_t* y);

// NV12 chroma: Cb,Cr of each 2x2 block of two rows, interleaved.
void ChromaNv12(Planar top, Planar bottom, const Coefficients& c, int pairs, std::uint8_t* cbcr);

// YUY2: Y0,Cb,Y1,Cr of each pair of pixels, chroma from the pair's mean.
void Yuy2(Planar in, const Coefficients& c, int pairs, std::uint8_t* out);

// B,G,R,255 from planar samples, rounded to 8 bits. The vector form adds the rounding in
// 16 bits, which holds any sample scaling gives (at most 64 x 255).
void Bgrx(Planar in, int count, std::uint8_t* out);

// Same-size rows straight from source bytes (B,G,R per pixel), with no planar rows in
// between: bit for bit what Unpack followed by Luma and ChromaNv12, or by Yuy2, gives.
// Each reads exactly the row's 3 x 2 x `pairs` bytes, so a frame's last row may end
// where the frame does.

// NV12 for two rows: the Y of each and the Cb,Cr of their 2x2 blocks.
void Nv12FromSource(const std::uint8_t* top, const std::uint8_t* bottom, const Coefficients& c, int pairs,
                    std::uint8_t* yTop, std::uint8_t* yBottom, std::uint8_t* cbcr);

// YUY2 for one row.
void Yuy2FromSource(const std::uint8_t* src, const Coefficients& c, int pairs, std::uint8_t* out);

// B,G,R,255 straight from source bytes: the exact copy of a same-size picture.
void CopyBgrx(const std::uint8_t* src, int count, std::uint8_t* out);

// True where the rows above run vector code.
bool VectorRows();

// The same as plain loops, declared with the types of the above: the rest of a row after
// the vector blocks, all of it on other processors, and what the vector code is tested
// against.
namespace portable {
decltype(rows::ScaleColumns) ScaleColumns;
decltype(rows::BlendRows) BlendRows;
decltype(rows::Luma) Luma;
decltype(rows::ChromaNv12) ChromaNv12;
decltype(rows::Yuy2) Yuy2;
decltype(rows::Bgrx) Bgrx;
decltype(rows::Nv12FromSource) Nv12FromSource;
decltype(rows::Yuy2FromSource) Yuy2FromSource;
decltype(rows::CopyBgrx) CopyBgrx;
}  // namespace portable

}  // namespace halvik::mfcamera::rows
