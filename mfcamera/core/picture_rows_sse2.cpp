// The row loops in SSE2, which every x86-64 processor has and the 32-bit build is
// compiled for (see mfcamera/CMakeLists.txt); without SSE2, or with
// HALVIK_PICTURE_PORTABLE defined (the benchmark's scalar build), the portable loops
// run instead. Each vector loop leaves the rest of its row to its portable loop, and
// forms the same integer sums, so the results are bit for bit theirs.
//
// The same-size rows take eight pixels at a time: each pixel's B,G,R (and a fourth
// byte that every coefficient vector weighs 0) go into four 16-bit lanes, and pmaddwd
// forms the sums of bytes times coefficients. SSE2 has no byte shuffle, so the 3-byte
// pixels are pulled apart with whole-register byte shifts.
#include "mfcamera/core/picture_rows.h"

#if defined(__SSE2__) && !defined(HALVIK_PICTURE_PORTABLE)
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace halvik::mfcamera::rows {
namespace {

constexpr int kBlock = 8;  // pixels per step

// Eight pixels, two per register: B0 G0 R0 x B1 G1 R1 x as 16-bit lanes.
struct Pixels {
  __m128i pair[4];
};

template <int Bytes>
inline __m128i Shifted(__m128i v) {
  return _mm_srli_si128(v, Bytes);
}

inline __m128i Widen(__m128i first, __m128i second) {
  return _mm_unpacklo_epi8(_mm_unpacklo_epi32(first, second), _mm_setzero_si128());
}

// Reads exactly the 24 bytes of the eight pixels: the second load starts at byte 8, so
// pixels 4 to 7 sit at its bytes 4, 7, 10 and 13.
inline Pixels Load(const std::uint8_t* src) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
  return {{Widen(a, Shifted<3>(a)), Widen(Shifted<6>(a), Shifted<9>(a)), Widen(Shifted<4>(b), Shifted<7>(b)),
           Widen(Shifted<10>(b), Shifted<13>(b))}};
}

inline __m128i Weights(std::int16_t kb, std::int16_t kg, std::int16_t kr) {
  return _mm_setr_epi16(kb, kg, kr, 0, kb, kg, kr, 0);
}

// The weighted sums of four pixels (two registers of two) as four 32-bit lanes:
// pmaddwd gives each pixel's b+g and r+0 terms side by side, which the shuffles part.
inline __m128i Dot4(__m128i first, __m128i second, __m128i weights) {
  const __m128 a = _mm_castsi128_ps(_mm_madd_epi16(first, weights));
  const __m128 b = _mm_castsi128_ps(_mm_madd_epi16(second, weights));
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
}

// (sum + half) >> shift plus the offset, folded into one addition before the shift.
inline __m128i Rounded(__m128i sum, int offset, int shift) {
  return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32((offset << shift) + (1 << (shift - 1)))), shift);
}

inline __m128i Clamped(__m128i v, std::int16_t low, std::int16_t high) {
  return _mm_min_epi16(_mm_max_epi16(v, _mm_set1_epi16(low)), _mm_set1_epi16(high));
}

constexpr int kLumaShift = kWeightBits;  // sums of bytes, not of 6-bit samples

struct Kernel {
  __m128i y, cb, cr;

  explicit Kernel(const Coefficients& c)
      : y(Weights(c.yb, c.yg, c.yr)), cb(Weights(c.ub, c.ug, c.ur)), cr(Weights(c.vb, c.vg, c.vr)) {}

  // Y of the eight pixels as 16-bit lanes.
  __m128i Luma(const Pixels& p) const {
    const __m128i low = Rounded(Dot4(p.pair[0], p.pair[1], y), 16, kLumaShift);
    const __m128i high = Rounded(Dot4(p.pair[2], p.pair[3], y), 16, kLumaShift);
    return Clamped(_mm_packs_epi32(low, high), 16, 235);
  }

  // Cb0 Cr0 .. Cb3 Cr3 as 16-bit lanes from four sums of pixels, two per register.
  __m128i Chroma(__m128i first, __m128i second, int shift) const {
    const __m128i blue = Rounded(Dot4(first, second, cb), 128, shift);
    const __m128i red = Rounded(Dot4(first, second, cr), 128, shift);
    const __m128i both = Clamped(_mm_packs_epi32(blue, red), 16, 240);
    return _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
  }
};

// Pixels 0+1 and 2+3 of two registers of two.
inline __m128i PairSums(__m128i first, __m128i second) {
  return _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
}

inline void Store8(std::uint8_t* at, __m128i words) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(words, words));
}

// The colour step of planar rows: samples are 16-bit already, so R,G pairs and B,0
// pairs go through pmaddwd for the same 32-bit sums as the portable loops.
constexpr int kSampleShift = kWeightBits + kFractionBits;

inline __m128i Words(const std::int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

struct PlanarWeights {
  __m128i rg, b;
  PlanarWeights(std::int16_t kr, std::int16_t kg, std::int16_t kb)
      : rg(_mm_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(kg)) << 16 |
                                                    static_cast<std::uint16_t>(kr)))),
        b(_mm_set1_epi32(static_cast<std::uint16_t>(kb))) {}

  // kr r + kg g + kb b of eight samples, rounded and offset, as 16-bit lanes.
  __m128i Apply(__m128i r, __m128i g, __m128i b8, int offset) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r, g), rg),
                                      _mm_madd_epi16(_mm_unpacklo_epi16(b8, zero), b));
    const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r, g), rg),
                                       _mm_madd_epi16(_mm_unpackhi_epi16(b8, zero), b));
    return _mm_packs_epi32(Rounded(low, offset, kSampleShift), Rounded(high, offset, kSampleShift));
  }
};

struct PlanarKernel {
  PlanarWeights y, cb, cr;
  explicit PlanarKernel(const Coefficients& c) : y(c.yr, c.yg, c.yb), cb(c.ur, c.ug, c.ub), cr(c.vr, c.vg, c.vb) {}

  __m128i Luma(const Planar& in, int at) const {
    return Clamped(y.Apply(Words(in.r + at), Words(in.g + at), Words(in.b + at), 16), 16, 235);
  }

  // Cb,Cr of eight means as sixteen bytes, Cb first.
  __m128i Chroma(__m128i r, __m128i g, __m128i b) const {
    const __m128i blue = Clamped(cb.Apply(r, g, b, 128), 16, 240);
    const __m128i red = Clamped(cr.Apply(r, g, b, 128), 16, 240);
    return _mm_packus_epi16(_mm_unpacklo_epi16(blue, red), _mm_unpackhi_epi16(blue, red));
  }
};

// The means of the eight pairs of sixteen samples (from one row, or two rows added),
// as the portable loops round them: (sum + `divisor`/2) / `divisor`, divisor 2 or 4.
template <int Shift>
inline __m128i PairMeans(const std::int16_t* first, const std::int16_t* second) {
  const __m128i ones = _mm_set1_epi16(1), half = _mm_set1_epi32(1 << (Shift - 1));
  const auto sums = [&](int at) {
    __m128i sum = _mm_madd_epi16(Words(first + at), ones);
    if (second) sum = _mm_add_epi32(sum, _mm_madd_epi16(Words(second + at), ones));
    return _mm_srai_epi32(_mm_add_epi32(sum, half), Shift);
  };
  return _mm_packs_epi32(sums(0), sums(8));
}

inline void Store16(std::uint8_t* at, __m128i bytes) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes); }

}  // namespace

bool VectorRows() { return true; }

// Each column's two pixels as 4-byte loads, interleaved and weighed in one pmaddwd
// (the fourth byte's lanes are dropped), four columns transposed into the planes. A
// load of the frame's last pixel would read a byte past its row, so the columns whose
// second tap is the last column's (the right edge) are left to the portable loop.
void ScaleColumns(const std::uint8_t* src, const std::int32_t* at0, const std::int32_t* at1,
                  const std::int16_t* weight, int count, Planar out) {
  constexpr int shift = kWeightBits - kFractionBits;
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(1 << (shift - 1));
  const auto column = [&](int i) {
    std::int32_t p, q;
    std::memcpy(&p, src + at0[i], 4);
    std::memcpy(&q, src + at1[i], 4);
    const __m128i both = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(p), _mm_cvtsi32_si128(q)), zero);
    const auto w = static_cast<std::uint32_t>(static_cast<std::uint16_t>(weight[i]));
    const __m128i weights = _mm_set1_epi32(static_cast<std::int32_t>(w << 16 | (kWeightOne - w)));
    return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(both, weights), half), shift);  // B, G, R, x
  };
  const auto four = [&](int i, __m128i planes[3]) {
    const __m128i c0 = column(i), c1 = column(i + 1), c2 = column(i + 2), c3 = column(i + 3);
    const __m128i bg01 = _mm_unpacklo_epi32(c0, c1), bg23 = _mm_unpacklo_epi32(c2, c3);
    const __m128i rx01 = _mm_unpackhi_epi32(c0, c1), rx23 = _mm_unpackhi_epi32(c2, c3);
    planes[0] = _mm_unpacklo_epi64(bg01, bg23);
    planes[1] = _mm_unpackhi_epi64(bg01, bg23);
    planes[2] = _mm_unpacklo_epi64(rx01, rx23);
  };
  const auto store = [](std::int16_t* at, __m128i low, __m128i high) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packs_epi32(low, high));
  };
  int i = 0;
  if (count > 0)
    for (const std::int32_t edge = at1[count - 1]; i + kBlock <= count && at1[i + kBlock - 1] < edge; i += kBlock) {
      __m128i low[3], high[3];
      four(i, low);
      four(i + 4, high);
      store(out.b + i, low[0], high[0]);
      store(out.g + i, low[1], high[1]);
      store(out.r + i, low[2], high[2]);
    }
  portable::ScaleColumns(src, at0 + i, at1 + i, weight + i, count - i, {out.r + i, out.g + i, out.b + i});
}

// a + high half of (2 (b - a)) x (2 weight): pmulhw, as the portable loop describes.
void BlendRows(Planar first, Planar second, std::int32_t weight, int count, Planar out) {
  weight = std::clamp(weight, 0, kWeightOne);
  const __m128i doubled = _mm_set1_epi16(static_cast<std::int16_t>(std::min(2 * weight, 32767)));
  const auto plane = [&](const std::int16_t* a, const std::int16_t* b, std::int16_t* to) {
    for (int i = 0; i + kBlock <= count; i += kBlock) {
      const __m128i from = Words(a + i), difference = _mm_slli_epi16(_mm_sub_epi16(Words(b + i), from), 1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_add_epi16(from, _mm_mulhi_epi16(difference, doubled)));
    }
  };
  plane(first.r, second.r, out.r);
  plane(first.g, second.g, out.g);
  plane(first.b, second.b, out.b);
  const int i = count / kBlock * kBlock;
  portable::BlendRows({first.r + i, first.g + i, first.b + i}, {second.r + i, second.g + i, second.b + i}, weight,
                      count - i, {out.r + i, out.g + i, out.b + i});
}

void Luma(Planar in, const Coefficients& c, int count, std::uint8_t* y) {
  const PlanarKernel kernel(c);
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) Store8(y + i, kernel.Luma(in, i));
  portable::Luma({in.r + i, in.g + i, in.b + i}, c, count - i, y + i);
}

void ChromaNv12(Planar top, Planar bottom, const Coefficients& c, int pairs, std::uint8_t* cbcr) {
  const PlanarKernel kernel(c);
  int j = 0;
  for (; j + kBlock <= pairs; j += kBlock) {
    const int at = 2 * j;
    Store16(cbcr + at, kernel.Chroma(PairMeans<2>(top.r + at, bottom.r + at), PairMeans<2>(top.g + at, bottom.g + at),
                                     PairMeans<2>(top.b + at, bottom.b + at)));
  }
  const int at = 2 * j;
  portable::ChromaNv12({top.r + at, top.g + at, top.b + at}, {bottom.r + at, bottom.g + at, bottom.b + at}, c,
                       pairs - j, cbcr + at);
}

void Yuy2(Planar in, const Coefficients& c, int pairs, std::uint8_t* out) {
  const PlanarKernel kernel(c);
  int j = 0;
  for (; j + kBlock <= pairs; j += kBlock) {
    const int at = 2 * j;
    const __m128i chroma = kernel.Chroma(PairMeans<1>(in.r + at, nullptr), PairMeans<1>(in.g + at, nullptr),
                                         PairMeans<1>(in.b + at, nullptr));
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(chroma, zero), high = _mm_unpackhi_epi8(chroma, zero);
    const __m128i y0 = kernel.Luma(in, at), y1 = kernel.Luma(in, at + 8);
    Store16(out + 2 * at, _mm_packus_epi16(_mm_unpacklo_epi16(y0, low), _mm_unpackhi_epi16(y0, low)));
    Store16(out + 2 * at + 16, _mm_packus_epi16(_mm_unpacklo_epi16(y1, high), _mm_unpackhi_epi16(y1, high)));
  }
  const int at = 2 * j;
  portable::Yuy2({in.r + at, in.g + at, in.b + at}, c, pairs - j, out + 2 * at);
}

void Bgrx(Planar in, int count, std::uint8_t* out) {
  const __m128i half = _mm_set1_epi16(1 << (kFractionBits - 1)), opaque = _mm_set1_epi8(-1);
  const auto bytes = [&](const std::int16_t* at) {
    return _mm_packus_epi16(_mm_srai_epi16(_mm_add_epi16(Words(at), half), kFractionBits),
                            _mm_srai_epi16(_mm_add_epi16(Words(at + 8), half), kFractionBits));
  };
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i b = bytes(in.b + i), g = bytes(in.g + i), r = bytes(in.r + i);
    const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i rxLow = _mm_unpacklo_epi8(r, opaque), rxHigh = _mm_unpackhi_epi8(r, opaque);
    Store16(out + 4 * i, _mm_unpacklo_epi16(bgLow, rxLow));
    Store16(out + 4 * i + 16, _mm_unpackhi_epi16(bgLow, rxLow));
    Store16(out + 4 * i + 32, _mm_unpacklo_epi16(bgHigh, rxHigh));
    Store16(out + 4 * i + 48, _mm_unpackhi_epi16(bgHigh, rxHigh));
  }
  portable::Bgrx({in.r + i, in.g + i, in.b + i}, count - i, out + 4 * i);
}

void Nv12FromSource(const std::uint8_t* top, const std::uint8_t* bottom, const Coefficients& c, int pairs,
                    std::uint8_t* yTop, std::uint8_t* yBottom, std::uint8_t* cbcr) {
  const Kernel kernel(c);
  const int count = 2 * pairs;
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    const Pixels t = Load(top + 3 * i), b = Load(bottom + 3 * i);
    Store8(yTop + i, kernel.Luma(t));
    Store8(yBottom + i, kernel.Luma(b));
    __m128i columns[4];
    for (int k = 0; k < 4; ++k) columns[k] = _mm_add_epi16(t.pair[k], b.pair[k]);
    Store8(cbcr + i, kernel.Chroma(PairSums(columns[0], columns[1]), PairSums(columns[2], columns[3]), 16));
  }
  portable::Nv12FromSource(top + 3 * i, bottom + 3 * i, c, pairs - i / 2, yTop + i, yBottom + i, cbcr + i);
}

void Yuy2FromSource(const std::uint8_t* src, const Coefficients& c, int pairs, std::uint8_t* out) {
  const Kernel kernel(c);
  const int count = 2 * pairs;
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    const Pixels p = Load(src + 3 * i);
    const __m128i luma = kernel.Luma(p);
    const __m128i chroma = kernel.Chroma(PairSums(p.pair[0], p.pair[1]), PairSums(p.pair[2], p.pair[3]), 15);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                     _mm_packus_epi16(_mm_unpacklo_epi16(luma, chroma), _mm_unpackhi_epi16(luma, chroma)));
  }
  portable::Yuy2FromSource(src + 3 * i, c, pairs - i / 2, out + 2 * i);
}

void CopyBgrx(const std::uint8_t* src, int count, std::uint8_t* out) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i + 8));
    const __m128i low = _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, Shifted<3>(a)),
                                           _mm_unpacklo_epi32(Shifted<6>(a), Shifted<9>(a)));
    const __m128i high = _mm_unpacklo_epi64(_mm_unpacklo_epi32(Shifted<4>(b), Shifted<7>(b)),
                                            _mm_unpacklo_epi32(Shifted<10>(b), Shifted<13>(b)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_or_si128(low, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), _mm_or_si128(high, opaque));
  }
  portable::CopyBgrx(src + 3 * i, count - i, out + 4 * i);
}

}  // namespace halvik::mfcamera::rows

#else

namespace halvik::mfcamera::rows {

bool VectorRows() { return false; }

void ScaleColumns(const std::uint8_t* src, const std::int32_t* at0, const std::int32_t* at1,
                  const std::int16_t* weight, int count, Planar out) {
  portable::ScaleColumns(src, at0, at1, weight, count, out);
}

void BlendRows(Planar first, Planar second, std::int32_t weight, int count, Planar out) {
  portable::BlendRows(first, second, weight, count, out);
}

void Luma(Planar in, const Coefficients& c, int count, std::uint8_t* y) { portable::Luma(in, c, count, y); }

void ChromaNv12(Planar top, Planar bottom, const Coefficients& c, int pairs, std::uint8_t* cbcr) {
  portable::ChromaNv12(top, bottom, c, pairs, cbcr);
}

void Yuy2(Planar in, const Coefficients& c, int pairs, std::uint8_t* out) { portable::Yuy2(in, c, pairs, out); }

void Bgrx(Planar in, int count, std::uint8_t* out) { portable::Bgrx(in, count, out); }

void Nv12FromSource(const std::uint8_t* top, const std::uint8_t* bottom, const Coefficients& c, int pairs,
                    std::uint8_t* yTop, std::uint8_t* yBottom, std::uint8_t* cbcr) {
  portable::Nv12FromSource(top, bottom, c, pairs, yTop, yBottom, cbcr);
}

void Yuy2FromSource(const std::uint8_t* src, const Coefficients& c, int pairs, std::uint8_t* out) {
  portable::Yuy2FromSource(src, c, pairs, out);
}

void CopyBgrx(const std::uint8_t* src, int count, std::uint8_t* out) { portable::CopyBgrx(src, count, out); }

}  // namespace halvik::mfcamera::rows

#endif
