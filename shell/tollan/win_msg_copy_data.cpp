/*
 * Checks a block's size, copies it into a zeroed buffer and reports success.
 */
#include "shell/tollan/win_msg_copy_data.h"

#include <cstring>
#include <memory>
#include <new>

namespace halvik::tollan {

bool TakeCopyDataBlock(const void* data, std::size_t size) {
  if (!data || size == 0 || size > kCopyDataMaxBytes) return false;
  // The limit checked above keeps this sum from overflowing; nothrow turns a failed allocation
  // into null.
  const std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[size + kCopyDataSpareBytes]());
  if (!copy) return false;
  std::memcpy(copy.get(), data, size);
  return true;
}

}  // namespace halvik::tollan
