// Keeps the copies of WM_COPYDATA blocks the hidden window received until its own
// follow-up message frees them. Only blocks recorded here are ever freed, so a forged
// follow-up with any address does nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>

class QS_CWinMsgCopyData {
 public:
  // Room added after each copy (the block is kept as received; the spare bytes are zero).
  static constexpr std::size_t kSpareBytes = 21;

  // Copies `size` bytes; the copy's address, or null when there is nothing to copy or
  // no memory for it.
  void* Add(const void* data, std::size_t size);
  // Frees the copy at `buffer`; false when no such copy is held.
  bool Remove(const void* buffer);
  std::size_t Count() const { return blocks_.size(); }

 private:
  std::map<const void*, std::unique_ptr<unsigned char[]>> blocks_;
};
