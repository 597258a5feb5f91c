// The receiver's three frame slots. The writer always overwrites the oldest slot and the
// reader always takes the oldest fresh frame, so a steady stream is delivered two frames
// behind the sender. Times are 32-bit millisecond ticks given by the caller (0 marks an
// empty slot), which keeps this free of Windows calls and testable with a fake clock.
// Not thread-safe: the receiver's lock guards every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "transport/camera_transport.h"

namespace halvik::camera {

class CVBufItem {
 public:
  CVBufItem() = default;
  ~CVBufItem() { Empty(); }
  CVBufItem(const CVBufItem&) = delete;
  CVBufItem& operator=(const CVBufItem&) = delete;

  void Empty();
  // Copies a frame in, reusing the buffer while the size stays the same. False when the
  // buffer could not be allocated (the slot is then left without one).
  bool Store(const void* data, std::uint32_t size, const CamVideoInfo& info, std::uint32_t now);

  // Buffers allocated by every slot of the process so far: a steady stream of frames of
  // one size must not add to it.
  static std::uint64_t Allocations();

  const std::uint8_t* buffer() const { return buffer_; }
  std::uint32_t size() const { return size_; }
  const CamVideoInfo& format() const { return format_; }
  std::uint32_t time() const { return time_; }

 private:
  std::uint8_t* buffer_ = nullptr;
  std::uint32_t size_ = 0;
  CamVideoInfo format_{};
  std::uint32_t time_ = 0;
};

class CVBufList {
 public:
  static constexpr int kSlotCount = 3;
  // A stored frame older than this is no longer shown.
  static constexpr std::uint32_t kStaleAfterMs = 2777;

  enum class Mode { kRead, kWrite };

  // Creates the slot array, all empty; false when it cannot be allocated.
  bool Init();
  // Frees every slot and the array.
  void Free();
  bool HasSlots() const { return slots_ != nullptr; }

  // Stores a frame in the slot the writer picks; returns its index or -1.
  int Add(const void* data, std::uint32_t size, const CamVideoInfo& info, std::uint32_t now);
  // Reading: the oldest stored frame, or -1 when there is none or it is stale.
  // Writing: the first empty slot, else the oldest. -1 without a slot array.
  int SelectSlot(Mode mode, std::uint32_t now) const;
  void EmptyAll();
  // Null for an index outside the array or when there is no array.
  CVBufItem* Slot(int index);

 private:
  std::unique_ptr<CVBufItem[]> slots_;
};

}  // namespace halvik::camera
