// The still image that the camera shows while capture is stopped: a BMP file read from
// disk, checked, brought to the destination size and to 24 bits. Everything here works
// on the file's bytes, so a file of any content can be tried natively under sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/packed_frame.h"

namespace halvik::engine {

// Files larger than this are not read at all (the largest sensible still image is a few
// megabytes).
inline constexpr std::size_t kMaxBmpFileSize = 64u << 20;
// A side longer than this is not an image anyone meant to show.
inline constexpr std::int32_t kMaxBmpSide = 16384;

// The bitmap in a whole BMP file as a bottom-up packed frame, or empty when the file is
// refused: not "BM", compressed, not 1/4/8/16/24 bits, absurd dimensions, a size field
// that claims more bytes than the file has, or fewer pixel bytes than the rows need.
// The pixels must follow the colour table directly. Top-down files are flipped.
PackedFrame ParseBmp(const std::uint8_t* data, std::size_t size);

// The still image for a w x h destination from the file's bytes (null when the file could
// not be read): black when nothing usable was read, empty when w or h is not positive or
// the file has fewer than 16 bits per pixel (nothing is shown then).
PackedFrame BuildStillImage(const std::uint8_t* file, std::size_t size, std::int32_t w, std::int32_t h);

}  // namespace halvik::engine
