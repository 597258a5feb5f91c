// The same-size rows in SSE2, which every x86-64 processor has and the 32-bit build is
// compiled for (see mfcamera/CMakeLists.txt); without SSE2, or with
// HALVIK_PICTURE_PORTABLE defined (the benchmark's scalar build), the portable loops
// run instead.
//
// Eight pixels at a time: each pixel's B,G,R (and a fourth byte that every coefficient
// vector weighs 0) goes into four 16-bit lanes, and pmaddwd forms the same 32-bit sums
// of bytes times coefficients as the portable loops, so the results are bit for bit
// theirs. SSE2 has no byte shuffle, so the 3-byte pixels are pulled apart with whole-
// register byte shifts.
#include "mfcamera/core/picture_rows.h"

#if defined(__SSE2__) && !defined(HALVIK_PICTURE_PORTABLE)
#include <emmintrin.h>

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

}  // namespace

bool VectorRows() { return true; }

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
