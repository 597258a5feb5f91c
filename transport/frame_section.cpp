/*
 * Lays out, checks and fills a block of shared memory through which one producer hands camera
 * frames to readers. InitSection prepares a new block and ClaimSection takes over an abandoned
 * one; after either, Publish writes frames into the slots in rotation while Beat refreshes the
 * state and heartbeat. LookAt and ClaimSection go through Validate first and work from the
 * Geometry it returns. No lock is taken: the two sides meet only in the header's live fields and
 * in each slot's sequence number, so the order of stores matters throughout.
 */
#include "transport/frame_section.h"

#include <cctype>
#include <cstring>

namespace halvik::section {
namespace {

// Pairs with the acquire load in LoadShared: whoever sees the new value also sees everything
// written before it.
void Store(std::uint32_t* field, std::uint32_t value) { __atomic_store_n(field, value, __ATOMIC_RELEASE); }

const std::uint8_t* Bytes(const void* base) { return static_cast<const std::uint8_t*>(base); }

const Header* HeaderOf(const void* base) { return static_cast<const Header*>(base); }
Header* HeaderOf(void* base) { return static_cast<Header*>(base); }

// Only letters and digits of the camera's name survive, so a name like "Cam 2" would give
// "Local\Cam2.Frames". Every process has to build the same string, or it opens a different
// section.
std::string NameIn(const char* space) {
  std::string name = space;
  for (const char* c = kCameraFriendlyName; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name + ".Frames";
}

}  // namespace

// Does no bounds check: index must be below g.slotCount, and g must come from Validate for this
// same mapping.
const Slot* SlotAt(const void* base, const Geometry& g, std::uint32_t index) {
  return reinterpret_cast<const Slot*>(Bytes(base) + g.slotTableOffset + std::uint64_t{index} * kSlotHeaderSize);
}

// Expects a private copy of the slot, since fields still in shared memory could change between one
// test and the next.
bool PlausibleFrame(const Slot& s, const Geometry& g) {
  if (s.width == 0 || s.height == 0 || s.width > 16384 || s.height > 16384) return false;
  if (s.stride != FrameStride(s.width)) return false;
  const std::uint64_t bytes = std::uint64_t{s.stride} * s.height;
  return s.dataBytes == bytes && bytes <= g.slotBytes && std::uint64_t{s.width} * s.height * 3 <= g.slotBytes;
}

std::string SectionName() { return NameIn("Local\\"); }
std::string GlobalSectionName() { return NameIn("Global\\"); }

bool Validate(const void* base, std::uint64_t mapped, Geometry* out) {
  if (!base || mapped < kHeaderSize) return false;
  Header h;
  std::memcpy(&h, base, sizeof h);  // one snapshot: later changes cannot move the bounds
  if (h.magic != kMagic || h.version != kVersion || h.headerSize != kHeaderSize) return false;
  if (h.slotHeaderSize != kSlotHeaderSize || h.slotCount < kMinSlots || h.slotCount > kMaxSlots) return false;
  if (h.sectionSize > mapped || h.slotBytes == 0 || h.slotBytes > kMaxSlotBytes) return false;
  // Slot records aligned for whole loads, between the header and the pixels.
  if (h.slotTableOffset < kHeaderSize || h.slotTableOffset % 8 != 0) return false;
  // With three slots right after the header this gives 128 + 3 * 64 = 320, well below the pixels
  // at 4096.
  const std::uint64_t tableEnd = std::uint64_t{h.slotTableOffset} + std::uint64_t{h.slotCount} * kSlotHeaderSize;
  if (tableEnd > h.pixelsOffset) return false;
  // The product cannot overflow because the limits above come first: at most 8 slots of 64 MiB, or
  // 512 MiB.
  if (std::uint64_t{h.pixelsOffset} + h.slotCount * h.slotBytes > h.sectionSize) return false;
  if (out) *out = Geometry{h.slotCount, h.slotTableOffset, h.slotBytes, h.pixelsOffset};
  return true;
}

bool ProducerAlive(const void* base, std::uint64_t mapped, std::uint32_t now) {
  return LookAt(base, mapped, now).alive;
}

// An invalid section yields the default Look. For a valid one, newest is filled in even when the
// producer is no longer alive.
Look LookAt(const void* base, std::uint64_t mapped, std::uint32_t now) {
  Look look;
  Geometry g;
  if (!Validate(base, mapped, &g)) return look;
  look.valid = true;
  const Header* h = HeaderOf(base);
  const std::uint32_t state = LoadShared(&h->state);
  look.alive = state != kStopped && !OlderThan(now, LoadShared(&h->heartbeat), kGoneAfterMs);
  look.sending = look.alive && state == kSending;
  for (std::uint32_t i = 0; i < g.slotCount; ++i) {
    const Slot* s = SlotAt(base, g, i);
    // An odd sequence means the slot is half written, so its frame number does not count yet.
    if (LoadShared(&s->sequence) & 1) continue;
    const std::uint32_t frame = LoadShared(&s->frameNumber);
    if (frame > look.newest) look.newest = frame;
  }
  return look;
}

bool ClaimSection(void* base, std::uint64_t mapped, std::uint32_t pid, std::uint32_t now, ProcessRunsFn runs) {
  if (!base || !runs || mapped < kSectionSize) return false;
  Geometry g;
  if (!Validate(base, mapped, &g)) return false;
  Header* h = HeaderOf(base);
  // Exactly what InitSection lays out: anything else is not a section of ours.
  if (h->sectionSize != kSectionSize || g.slotCount != kSlotCount || g.slotBytes != kSlotBytes ||
      g.slotTableOffset != kHeaderSize || g.pixelsOffset != kPixelsOffset)
    return false;
  // Read before the liveness tests because it is also the value the exchange expects: if another
  // producer puts its own id there meanwhile, the exchange fails and this call backs off.
  std::uint32_t owner = LoadShared(&h->producerPid);
  const bool gone = LoadShared(&h->state) == kStopped || !runs(owner) ||
                    OlderThan(now, LoadShared(&h->heartbeat), kGoneAfterMs);
  if (!gone) return false;
  if (!__atomic_compare_exchange_n(&h->producerPid, &owner, pid, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    return false;
  // The old frames would outrank the new producer's, which count from 1 again.
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    auto* slot = reinterpret_cast<Slot*>(static_cast<std::uint8_t*>(base) + kHeaderSize + i * kSlotHeaderSize);
    // Setting the low bit also copes with a producer that died in mid-write: 6 becomes 7, a
    // leftover 7 stays 7, and both end at 8.
    const std::uint32_t sequence = __atomic_load_n(&slot->sequence, __ATOMIC_RELAXED) | 1;
    __atomic_store_n(&slot->sequence, sequence, __ATOMIC_RELAXED);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&slot->frameNumber, 0u, __ATOMIC_RELAXED);
    __atomic_store_n(&slot->time, 0u, __ATOMIC_RELAXED);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    Store(&slot->sequence, sequence + 1);
  }
  Beat(base, kSending, now);
  return true;
}

void InitSection(void* base, std::uint64_t size, std::uint32_t pid, std::uint32_t now) {
  // Clears the header and slot table only. Zeroed slots have an even sequence and frame number 0,
  // so their pixels are never counted as a frame.
  std::memset(base, 0, kPixelsOffset);
  Header h{};
  h.magic = kMagic;
  h.version = kVersion;
  h.headerSize = kHeaderSize;
  h.slotCount = kSlotCount;
  h.sectionSize = size;
  h.slotBytes = kSlotBytes;
  h.slotTableOffset = kHeaderSize;
  h.slotHeaderSize = kSlotHeaderSize;
  h.pixelsOffset = kPixelsOffset;
  h.producerPid = pid;
  h.state = kSending;
  h.heartbeat = now;
  std::memcpy(base, &h, sizeof h);
  __atomic_thread_fence(__ATOMIC_RELEASE);
}

void Beat(void* base, std::uint32_t state, std::uint32_t now) {
  Header* h = HeaderOf(base);
  Store(&h->state, state);
  Store(&h->heartbeat, now);
}

// Uses the compiled-in layout without validating, so base must be a writable section from
// InitSection or ClaimSection. Each refusal comes before the slot is touched, leaving the older
// frame intact.
bool Publish(void* base, std::uint32_t frameNumber, std::uint32_t now, const CamVideoInfo& info,
             const void* pixels, std::uint64_t bytes, std::uint64_t publishedAt) {
  if (info.bit != 24 || info.width <= 0 || info.height <= 0 || frameNumber == 0) return false;
  const auto width = static_cast<std::uint32_t>(info.width), height = static_cast<std::uint32_t>(info.height);
  if (width > kMaxWidth || height > kMaxHeight) return false;
  const std::uint64_t rows = FramePayloadSize(width, height);
  if (bytes < rows) return false;
  // Frames 4, 5 and 6 go to slots 1, 2 and 0, so a reader copying the newest frame has two more
  // publications before its slot is reused.
  const std::uint32_t index = frameNumber % kSlotCount;
  auto* slot = reinterpret_cast<Slot*>(static_cast<std::uint8_t*>(base) + kHeaderSize + index * kSlotHeaderSize);
  const std::uint32_t sequence = __atomic_load_n(&slot->sequence, __ATOMIC_RELAXED) | 1;  // odd: writing
  __atomic_store_n(&slot->sequence, sequence, __ATOMIC_RELAXED);
  // Keeps the odd sequence ahead of the writes below; otherwise a reader could copy new pixels
  // under the old even number and accept a torn frame.
  __atomic_thread_fence(__ATOMIC_RELEASE);
  slot->width = width;
  slot->height = height;
  slot->stride = FrameStride(width);
  slot->bit = 24;
  slot->dataBytes = static_cast<std::uint32_t>(rows);
  std::memcpy(static_cast<std::uint8_t*>(base) + kPixelsOffset + index * kSlotBytes, pixels, rows);
  __atomic_store_n(&slot->time, now, __ATOMIC_RELAXED);
  slot->publishedAt = publishedAt;
  __atomic_store_n(&slot->frameNumber, frameNumber, __ATOMIC_RELAXED);
  // A full fence, not only the release store: a large copy may use non-temporal stores,
  // which a release store alone does not order on x86.
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  Store(&slot->sequence, sequence + 1);
  return true;
}

}  // namespace halvik::section
