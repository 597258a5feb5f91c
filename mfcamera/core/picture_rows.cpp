#include "mfcamera/core/picture_rows.h"

#include <algorithm>
#include <cstring>

namespace halvik::mfcamera::rows {
namespace {

constexpr std::int16_t Fixed(double value) {
  const double scaled = value * kWeightOne;
  return static_cast<std::int16_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// Y = Kr R + Kg G + Kb B; Cb and Cr are B - Y and R - Y scaled into -0.5..0.5.
constexpr Coefficients Limited(double kr, double kb) {
  const double kg = 1.0 - kr - kb;
  const double ys = 219.0 / 255.0, cs = 224.0 / 255.0;
  const double cbScale = cs / (2.0 * (1.0 - kb)), crScale = cs / (2.0 * (1.0 - kr));
  return {Fixed(ys * kr),         Fixed(ys * kg),           Fixed(ys * kb),
          Fixed(-cbScale * kr),   Fixed(-cbScale * kg),     Fixed(cbScale * (1.0 - kb)),
          Fixed(crScale * (1.0 - kr)), Fixed(-crScale * kg), Fixed(-crScale * kb)};
}

constexpr Coefficients kBt601 = Limited(0.299, 0.114);
constexpr Coefficients kBt709 = Limited(0.2126, 0.0722);

constexpr int kLumaShift = kWeightBits + kFractionBits;

inline std::uint8_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
  return static_cast<std::uint8_t>(std::min(std::max(value, low), high));
}

// `sum` is a weighted sum of samples carrying `shift` fraction bits in all.
inline std::uint8_t LumaByte(std::int32_t sum, int shift) {
  return Clamp(16 + ((sum + (1 << (shift - 1))) >> shift), 16, 235);
}
inline std::uint8_t ChromaByte(std::int32_t sum, int shift) {
  return Clamp(128 + ((sum + (1 << (shift - 1))) >> shift), 16, 240);
}

}  // namespace

const Coefficients& CoefficientsFor(bool bt709) { return bt709 ? kBt709 : kBt601; }

void Unpack(const std::uint8_t* __restrict src, int count, Planar out) {
  std::int16_t* __restrict r = out.r;
  std::int16_t* __restrict g = out.g;
  std::int16_t* __restrict b = out.b;
  for (int i = 0; i < count; ++i) {
    b[i] = static_cast<std::int16_t>(src[3 * i] << kFractionBits);
    g[i] = static_cast<std::int16_t>(src[3 * i + 1] << kFractionBits);
    r[i] = static_cast<std::int16_t>(src[3 * i + 2] << kFractionBits);
  }
}

// The scaling and colour loops as plain loops: picture_rows_sse2.cpp has their vector
// forms.
namespace portable {

void ScaleColumns(const std::uint8_t* __restrict src, const std::int32_t* __restrict at0,
                  const std::int32_t* __restrict at1, const std::int16_t* __restrict weight, int count,
                  Planar out) {
  std::int16_t* __restrict r = out.r;
  std::int16_t* __restrict g = out.g;
  std::int16_t* __restrict b = out.b;
  constexpr int shift = kWeightBits - kFractionBits;
  constexpr std::int32_t half = 1 << (shift - 1);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* p = src + at0[i];
    const std::uint8_t* q = src + at1[i];
    const std::int32_t w = weight[i], v = kWeightOne - w;
    b[i] = static_cast<std::int16_t>((p[0] * v + q[0] * w + half) >> shift);
    g[i] = static_cast<std::int16_t>((p[1] * v + q[1] * w + half) >> shift);
    r[i] = static_cast<std::int16_t>((p[2] * v + q[2] * w + half) >> shift);
  }
}

namespace {

// a + (b - a) * weight in 16-bit lanes: twice the difference times twice the weight,
// high half, is the SSE2 multiply that keeps the high 16 bits (pmulhw); a wider
// product would have no 32-bit multiply to go to. The high half drops under a
// hundredth of a level.
void BlendPlane(const std::int16_t* __restrict a, const std::int16_t* __restrict b, std::int16_t weight, int count,
                std::int16_t* __restrict out) {
  const auto doubled = static_cast<std::int16_t>(std::min(2 * weight, 32767));
  for (int i = 0; i < count; ++i) {
    const auto difference = static_cast<std::int16_t>(2 * (b[i] - a[i]));
    out[i] = static_cast<std::int16_t>(a[i] + ((difference * doubled) >> 16));
  }
}

}  // namespace

void BlendRows(Planar first, Planar second, std::int32_t weight, int count, Planar out) {
  weight = std::clamp(weight, 0, kWeightOne);
  const auto w = static_cast<std::int16_t>(weight);
  BlendPlane(first.r, second.r, w, count, out.r);
  BlendPlane(first.g, second.g, w, count, out.g);
  BlendPlane(first.b, second.b, w, count, out.b);
}

void Luma(Planar in, const Coefficients& c, int count, std::uint8_t* __restrict y) {
  const std::int16_t* __restrict r = in.r;
  const std::int16_t* __restrict g = in.g;
  const std::int16_t* __restrict b = in.b;
  const std::int32_t kr = c.yr, kg = c.yg, kb = c.yb;
  for (int i = 0; i < count; ++i) {
    y[i] = LumaByte(kr * r[i] + kg * g[i] + kb * b[i], kLumaShift);
  }
}

// The block's mean is taken in 16 bits before the coefficients (a sixty-fourth of a
// level lost at most), again for 16 x 16-bit multiplies. Outputs go out as one store
// per pair or pixel: the compiler keeps those contiguous, where byte stores at a stride
// would need shuffles SSE2 lacks.
void ChromaNv12(Planar top, Planar bottom, const Coefficients& c, int pairs, std::uint8_t* __restrict cbcr) {
  const std::int16_t* __restrict r0 = top.r;
  const std::int16_t* __restrict g0 = top.g;
  const std::int16_t* __restrict b0 = top.b;
  const std::int16_t* __restrict r1 = bottom.r;
  const std::int16_t* __restrict g1 = bottom.g;
  const std::int16_t* __restrict b1 = bottom.b;
  const std::int16_t ur = c.ur, ug = c.ug, ub = c.ub, vr = c.vr, vg = c.vg, vb = c.vb;
  for (int j = 0; j < pairs; ++j) {
    const auto r = static_cast<std::int16_t>((r0[2 * j] + r0[2 * j + 1] + r1[2 * j] + r1[2 * j + 1] + 2) >> 2);
    const auto g = static_cast<std::int16_t>((g0[2 * j] + g0[2 * j + 1] + g1[2 * j] + g1[2 * j + 1] + 2) >> 2);
    const auto b = static_cast<std::int16_t>((b0[2 * j] + b0[2 * j + 1] + b1[2 * j] + b1[2 * j + 1] + 2) >> 2);
    const std::uint16_t pair = static_cast<std::uint16_t>(ChromaByte(ur * r + ug * g + ub * b, kLumaShift) |
                                                          ChromaByte(vr * r + vg * g + vb * b, kLumaShift) << 8);
    std::memcpy(cbcr + 2 * j, &pair, 2);  // Cb first: the buffer is little-endian like every Windows target
  }
}

void Yuy2(Planar in, const Coefficients& c, int pairs, std::uint8_t* __restrict out) {
  const std::int16_t* __restrict rs = in.r;
  const std::int16_t* __restrict gs = in.g;
  const std::int16_t* __restrict bs = in.b;
  const std::int16_t yr = c.yr, yg = c.yg, yb = c.yb;
  const std::int16_t ur = c.ur, ug = c.ug, ub = c.ub, vr = c.vr, vg = c.vg, vb = c.vb;
  for (int j = 0; j < pairs; ++j) {
    const std::int16_t r0 = rs[2 * j], g0 = gs[2 * j], b0 = bs[2 * j];
    const std::int16_t r1 = rs[2 * j + 1], g1 = gs[2 * j + 1], b1 = bs[2 * j + 1];
    const auto r = static_cast<std::int16_t>((r0 + r1 + 1) >> 1);
    const auto g = static_cast<std::int16_t>((g0 + g1 + 1) >> 1);
    const auto b = static_cast<std::int16_t>((b0 + b1 + 1) >> 1);
    const std::uint32_t y0 = LumaByte(yr * r0 + yg * g0 + yb * b0, kLumaShift);
    const std::uint32_t y1 = LumaByte(yr * r1 + yg * g1 + yb * b1, kLumaShift);
    const std::uint32_t cb = ChromaByte(ur * r + ug * g + ub * b, kLumaShift);
    const std::uint32_t cr = ChromaByte(vr * r + vg * g + vb * b, kLumaShift);
    const std::uint32_t quad = y0 | cb << 8 | y1 << 16 | cr << 24;
    std::memcpy(out + 4 * j, &quad, 4);
  }
}

void Bgrx(Planar in, int count, std::uint8_t* __restrict out) {
  const std::int16_t* __restrict r = in.r;
  const std::int16_t* __restrict g = in.g;
  const std::int16_t* __restrict b = in.b;
  constexpr std::int32_t half = 1 << (kFractionBits - 1);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pixel = Clamp((b[i] + half) >> kFractionBits, 0, 255) |
                                std::uint32_t{Clamp((g[i] + half) >> kFractionBits, 0, 255)} << 8 |
                                std::uint32_t{Clamp((r[i] + half) >> kFractionBits, 0, 255)} << 16 | 0xFF000000u;
    std::memcpy(out + 4 * i, &pixel, 4);
  }
}

namespace {

// The planar loops' arithmetic on bytes. A sample is 64 times its byte, a mean of four
// samples is 16 times the sum of their bytes and a mean of two 32 times, all exactly;
// so the same sums of bytes, shifted by that many bits less, round alike.
constexpr int kByteLumaShift = kLumaShift - kFractionBits;
constexpr int kQuadChromaShift = kLumaShift - 4;
constexpr int kPairChromaShift = kLumaShift - 5;

struct Sum {
  std::int32_t b, g, r;
};

inline Sum operator+(Sum x, Sum y) { return {x.b + y.b, x.g + y.g, x.r + y.r}; }
inline Sum Pixel(const std::uint8_t* p) { return {p[0], p[1], p[2]}; }

inline std::uint8_t LumaOf(Sum p, const Coefficients& c) {
  return LumaByte(c.yb * p.b + c.yg * p.g + c.yr * p.r, kByteLumaShift);
}

inline std::uint16_t ChromaPair(Sum p, const Coefficients& c, int shift) {
  return static_cast<std::uint16_t>(ChromaByte(c.ub * p.b + c.ug * p.g + c.ur * p.r, shift) |
                                    ChromaByte(c.vb * p.b + c.vg * p.g + c.vr * p.r, shift) << 8);
}

}  // namespace

void Nv12FromSource(const std::uint8_t* top, const std::uint8_t* bottom, const Coefficients& c, int pairs,
                    std::uint8_t* yTop, std::uint8_t* yBottom, std::uint8_t* cbcr) {
  for (int j = 0; j < pairs; ++j) {
    const Sum a = Pixel(top + 6 * j), b = Pixel(top + 6 * j + 3);
    const Sum d = Pixel(bottom + 6 * j), e = Pixel(bottom + 6 * j + 3);
    yTop[2 * j] = LumaOf(a, c), yTop[2 * j + 1] = LumaOf(b, c);
    yBottom[2 * j] = LumaOf(d, c), yBottom[2 * j + 1] = LumaOf(e, c);
    const std::uint16_t pair = ChromaPair(a + b + d + e, c, kQuadChromaShift);
    std::memcpy(cbcr + 2 * j, &pair, 2);
  }
}

void Yuy2FromSource(const std::uint8_t* src, const Coefficients& c, int pairs, std::uint8_t* out) {
  for (int j = 0; j < pairs; ++j) {
    const Sum a = Pixel(src + 6 * j), b = Pixel(src + 6 * j + 3);
    const std::uint16_t chroma = ChromaPair(a + b, c, kPairChromaShift);
    out[4 * j] = LumaOf(a, c), out[4 * j + 1] = static_cast<std::uint8_t>(chroma);
    out[4 * j + 2] = LumaOf(b, c), out[4 * j + 3] = static_cast<std::uint8_t>(chroma >> 8);
  }
}

// Four bytes read per pixel, the fourth replaced, except for the last pixel: its fourth
// byte may lie past the end of the frame.
void CopyBgrx(const std::uint8_t* __restrict src, int count, std::uint8_t* __restrict out) {
  for (int i = 0; i + 1 < count; ++i) {
    std::uint32_t pixel;
    std::memcpy(&pixel, src + 3 * i, 4);
    pixel |= 0xFF000000u;
    std::memcpy(out + 4 * i, &pixel, 4);
  }
  if (count <= 0) return;
  const std::uint8_t* last = src + 3 * (count - 1);
  std::uint8_t* to = out + 4 * (count - 1);
  to[0] = last[0], to[1] = last[1], to[2] = last[2], to[3] = 255;
}

}  // namespace portable

}  // namespace halvik::mfcamera::rows
