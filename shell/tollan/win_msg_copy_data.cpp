#include "shell/tollan/win_msg_copy_data.h"

#include <cstring>
#include <new>

void* QS_CWinMsgCopyData::Add(const void* data, std::size_t size) {
  if (!data || size == 0 || size > static_cast<std::size_t>(-1) - kSpareBytes) return nullptr;
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[size + kSpareBytes]());
  if (!copy) return nullptr;
  std::memcpy(copy.get(), data, size);
  void* address = copy.get();
  try {
    blocks_.emplace(address, std::move(copy));
  } catch (const std::bad_alloc&) {
    return nullptr;  // the node could not be made before the copy moved: `copy` frees it
  }
  return address;
}

bool QS_CWinMsgCopyData::Remove(const void* buffer) { return blocks_.erase(buffer) != 0; }
