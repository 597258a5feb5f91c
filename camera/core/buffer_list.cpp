/*
 * Keeps received frames in a fixed set of reusable heap buffers, each stamped with the tick its
 * caller gave. Add asks SelectSlot for a place to write and leaves the copying to that slot's
 * Store; a reader passes the index from SelectSlot to Slot to reach the frame. Init must succeed
 * first: without the array, Add and SelectSlot answer -1 and Slot gives null.
 */
#include "camera/core/buffer_list.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace halvik::camera {
namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

std::uint64_t CVBufItem::Allocations() { return g_allocations.load(std::memory_order_relaxed); }

void CVBufItem::Empty() {
  std::free(buffer_);
  buffer_ = nullptr;
  size_ = 0;
  format_ = CamVideoInfo{};
  time_ = 0;
}

bool CVBufItem::Store(const void* data, std::uint32_t size, const CamVideoInfo& info, std::uint32_t now) {
  if (!buffer_ || size_ != size) {
    std::free(buffer_);
    // Cleared before the allocation, so a failed one does not leave the old size beside a null
    // buffer.
    size_ = 0;
    buffer_ = static_cast<std::uint8_t*>(std::malloc(size));
    if (!buffer_) return false;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    size_ = size;
  }
  format_ = info;
  std::memcpy(buffer_, data, size);
  time_ = now;
  return true;
}

bool CVBufList::Init() {
  slots_.reset(new (std::nothrow) CVBufItem[kSlotCount]);
  return slots_ != nullptr;
}

void CVBufList::Free() { slots_.reset(); }

int CVBufList::Add(const void* data, std::uint32_t size, const CamVideoInfo& info, std::uint32_t now) {
  if (!data || size == 0) return -1;
  const int index = SelectSlot(Mode::kWrite, now);
  CVBufItem* slot = Slot(index);
  if (!slot) return -1;
  return slot->Store(data, size, info, now) ? index : -1;
}

int CVBufList::SelectSlot(Mode mode, std::uint32_t now) const {
  if (!slots_) return -1;
  int best = -1;
  std::uint32_t bestTime = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::uint32_t time = slots_[i].time();
    if (mode == Mode::kRead && time == 0) continue;
    // An empty slot's 0 is below every stored time, so a writer fills it before overwriting a
    // frame. The strict comparison keeps the lowest index on a tie: times 0, 50, 0 give slot 0 for
    // writing.
    if (best < 0 || time < bestTime) {
      best = i;
      bestTime = time;
    }
  }
  // Elapsed time in unsigned arithmetic, so the tick count's wrap after 49 days is no gap.
  if (mode == Mode::kRead && best >= 0 && now - bestTime > kStaleAfterMs) return -1;
  return best;
}

void CVBufList::EmptyAll() {
  if (!slots_) return;
  for (int i = 0; i < kSlotCount; ++i) slots_[i].Empty();
}

CVBufItem* CVBufList::Slot(int index) {
  if (!slots_ || index < 0 || index >= kSlotCount) return nullptr;
  return &slots_[index];
}

}  // namespace halvik::camera
