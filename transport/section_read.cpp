#include "camera/core/section_read.h"

#include <cstring>

#include "camera/core/frame_copy.h"

namespace halvik::camera {
namespace {

using section::Geometry;
using section::Slot;

enum class Attempt { kTorn, kUnusable, kCopied };

// One sequence-guarded read of slot `index`, which the scan saw holding `expectFrame`.
Attempt TryCopy(const void* base, const Geometry& g, std::uint32_t index, std::uint32_t expectFrame,
                std::uint8_t* dst, std::size_t dstLen, std::int32_t width, std::int32_t height, std::int32_t bit,
                std::uint64_t* publishedAt) {
  const Slot* shared = section::SlotAt(base, g, index);
  const std::uint32_t before = section::LoadShared(&shared->sequence);
  if (before & 1) return Attempt::kTorn;
  Slot s;
  std::memcpy(&s, shared, sizeof s);
  if (s.frameNumber != expectFrame) return Attempt::kTorn;  // overwritten since the scan
  int copied = 0;
  if (section::PlausibleFrame(s, g)) {
    const std::uint8_t* pixels = static_cast<const std::uint8_t*>(base) + g.pixelsOffset + index * g.slotBytes;
    copied = CopyVideoBuf(dst, dstLen, width, height, bit, pixels, s.dataBytes, static_cast<std::int32_t>(s.width),
                          static_cast<std::int32_t>(s.height), static_cast<std::int32_t>(s.bit));
  }
  __atomic_thread_fence(__ATOMIC_ACQUIRE);
  if (__atomic_load_n(&shared->sequence, __ATOMIC_RELAXED) != before) return Attempt::kTorn;
  *publishedAt = s.publishedAt;
  return copied == 1 ? Attempt::kCopied : Attempt::kUnusable;
}

// Slots not being written, newest frame first (an insertion sort of at most eight).
struct Complete {
  std::uint32_t count = 0;
  std::uint32_t slot[section::kMaxSlots], frame[section::kMaxSlots], time[section::kMaxSlots];
};

Complete Scan(const void* base, const Geometry& g) {
  Complete c;
  for (std::uint32_t i = 0; i < g.slotCount; ++i) {
    const Slot* s = section::SlotAt(base, g, i);
    if (section::LoadShared(&s->sequence) & 1) continue;
    const std::uint32_t frame = section::LoadShared(&s->frameNumber);
    if (frame == 0) continue;
    std::uint32_t at = c.count++;
    for (; at > 0 && c.frame[at - 1] < frame; --at) {
      c.slot[at] = c.slot[at - 1];
      c.frame[at] = c.frame[at - 1];
      c.time[at] = c.time[at - 1];
    }
    c.slot[at] = i;
    c.frame[at] = frame;
    c.time[at] = section::LoadShared(&s->time);
  }
  return c;
}

// A copy torn by the producer is tried again on the newest frame then complete: the
// newest slot is the last to be written again, so a slow copy (a big frame in a busy or
// emulated client) is likelier to finish there than on an older one.
constexpr int kTries = 4;

}  // namespace

ReadResult ReadNewest(const void* base, std::uint64_t mapped, std::uint32_t now, std::uint8_t* dst,
                      std::size_t dstLen, std::int32_t width, std::int32_t height, std::int32_t bit) {
  ReadResult result;
  Geometry g;
  if (!section::Validate(base, mapped, &g)) return result;
  result.status = ReadStatus::kNoFrame;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const Complete c = Scan(base, g);
    if (c.count == 0) return result;
    if (section::OlderThan(now, c.time[0], section::kStaleAfterMs)) {
      result.status = ReadStatus::kStale;  // the rest is older still
      return result;
    }
    const Attempt got = TryCopy(base, g, c.slot[0], c.frame[0], dst, dstLen, width, height, bit, &result.publishedAt);
    if (got == Attempt::kTorn) {
      ++result.tornReads;
      continue;
    }
    result.status = got == Attempt::kCopied ? ReadStatus::kCopied : ReadStatus::kUnusable;
    result.frameNumber = c.frame[0];
    return result;
  }
  return result;
}

}  // namespace halvik::camera
