/*
 * Does the scaling in two stages. Configure works out where every destination row and column takes
 * its pixel from, and Scale then only copies bytes through those tables. Scale depends on the last
 * Configure having succeeded, and tells this from dstRows_ not being empty.
 */
#include "engine/movie/core/letterbox.h"

#include <cstring>

#include "engine/core/packed_frame.h"

namespace halvik::engine {

bool LetterboxScaler::Configure(std::int32_t srcWidth, std::int32_t srcHeight, std::uint32_t srcStride,
                                std::int32_t dstWidth, std::int32_t dstHeight) {
  // Cleared before the checks, so a refused format leaves Scale returning false instead of using
  // old tables.
  srcColumnOffsets_.clear();
  dstRows_.clear();
  const bool topDown = srcHeight < 0;
  const std::int64_t rows = topDown ? -static_cast<std::int64_t>(srcHeight) : srcHeight;
  if (srcWidth <= 0 || rows <= 0 || rows > 65535 || srcWidth > 65535 || dstWidth <= 0 || dstHeight <= 0 ||
      dstWidth > 65535 || dstHeight > 65535 || srcStride < static_cast<std::uint64_t>(srcWidth) * 3)
    return false;

  FitRect fit{0, 0, dstWidth, dstHeight};
  AspectFit(&fit, srcWidth, static_cast<std::int32_t>(rows));
  const std::int32_t fitWidth = fit.right - fit.left;
  const std::int32_t fitHeight = fit.bottom - fit.top;

  srcStride_ = srcStride;
  srcRows_ = static_cast<std::uint32_t>(rows);
  // Rounds up to a multiple of four: 5 pixels take 15 bytes and get a stride of 16.
  dstStride_ = (static_cast<std::uint32_t>(dstWidth) * 3 + 3) / 4 * 4;
  fitLeft_ = static_cast<std::uint32_t>(fit.left);
  // Byte offsets, rounded down to a whole pixel before the factor 3: with 320 source columns on
  // 640, x = 5 gives column 2 and offset 6.
  for (std::int32_t x = 0; x < fitWidth; ++x)
    srcColumnOffsets_.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(x) * srcWidth / fitWidth * 3));
  for (std::int32_t r = 0; r < dstHeight; ++r) {
    const std::int32_t y = dstHeight - 1 - r;  // counted from the top
    if (y < fit.top || y >= fit.bottom || fitHeight <= 0) {
      dstRows_.push_back(-1);
      continue;
    }
    const std::int64_t sy = static_cast<std::int64_t>(y - fit.top) * rows / fitHeight;  // from the top
    // Bottom-up sources hold the top row last, so of 180 rows the top one is memory row 179.
    const std::int64_t memoryRow = topDown ? sy : rows - 1 - sy;
    dstRows_.push_back(memoryRow * srcStride);
  }
  return true;
}

bool LetterboxScaler::Scale(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst,
                            std::size_t dstLen) const {
  if (!dst) return false;
  // Before a successful Configure DestSize is 0, so the length test alone would let the call
  // through.
  if (dstLen < DestSize() || dstRows_.empty()) {
    std::memset(dst, 0, dstLen);
    return false;
  }
  if (!src || srcLen < SourceSize()) {
    std::memset(dst, 0, DestSize());
    return false;
  }
  const std::size_t pictureBytes = srcColumnOffsets_.size() * 3;
  for (std::size_t r = 0; r < dstRows_.size(); ++r) {
    std::uint8_t* out = dst + r * dstStride_;
    if (dstRows_[r] < 0) {
      std::memset(out, 0, dstStride_);
      continue;
    }
    std::memset(out, 0, fitLeft_ * 3);
    const std::uint8_t* in = src + dstRows_[r];
    std::uint8_t* pixel = out + fitLeft_ * 3;
    for (std::uint32_t offset : srcColumnOffsets_) {
      pixel[0] = in[offset];
      pixel[1] = in[offset + 1];
      pixel[2] = in[offset + 2];
      pixel += 3;
    }
    // Blackens the right bar together with the padding bytes of the row.
    std::memset(pixel, 0, dstStride_ - fitLeft_ * 3 - pictureBytes);
  }
  return true;
}

}  // namespace halvik::engine
