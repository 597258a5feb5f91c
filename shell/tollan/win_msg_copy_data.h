// Takes the WM_COPYDATA blocks (code 1345) other programs send to the hidden window.
// Nothing reads their content, so a block is copied and the copy freed before the send
// returns: a copy that waited for a posted follow-up piled up for as long as senders kept
// the window busy, because sent messages are handled ahead of posted ones. Blocks larger
// than the largest frame the camera carries are refused, so memory stays bounded however
// many programs send at once.
#pragma once

#include <cstddef>

namespace halvik::tollan {

// Room added after each copy (the block is kept as received; the spare bytes are zero).
inline constexpr std::size_t kCopyDataSpareBytes = 21;
// 720 x 480 x 3 bytes (the largest camera frame) rounded up to a whole MiB.
inline constexpr std::size_t kCopyDataMaxBytes = std::size_t{1} << 20;

// Whether the block was taken: false for no data, a block over the limit, or no memory.
bool TakeCopyDataBlock(const void* data, std::size_t size);

}  // namespace halvik::tollan
