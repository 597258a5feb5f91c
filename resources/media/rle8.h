// Run-length coding of 8-bit palette frames (the bitmap RLE8 form), the compression the
// animation common control decodes itself. Frames are given and returned bottom-up: row 0
// is the bottom row of the picture, as in the bitmap.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "le_bytes.h"

namespace media {

// Encodes width x height palette indices (rows bottom-up, no padding). Every frame is
// complete (no delta records), so each one can be shown on its own.
Bytes EncodeRle8(const std::vector<std::uint8_t>& pixels, int width, int height);

// Decodes an RLE8 stream into width x height indices (bottom-up, unset pixels 0). Fails
// on a stream that runs past its end or past the picture, or lacks the end-of-bitmap mark.
std::optional<std::vector<std::uint8_t>> DecodeRle8(const std::uint8_t* data, std::size_t size, int width, int height);

}  // namespace media
