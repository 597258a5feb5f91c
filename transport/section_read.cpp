#include "transport/section_read.h"

#include <cstring>

namespace halvik::section {
namespace {

enum class Attempt { kTorn, kUnusable, kCopied };

// One sequence-guarded read of slot `index`, which the scan saw holding `expectFrame`.
Attempt TryCopy(const void* base, const Geometry& g, std::uint32_t index, std::uint32_t expectFrame,
                FrameSink& sink, std::uint64_t* publishedAt) {
  const Slot* shared = SlotAt(base, g, index);
  const std::uint32_t before = LoadShared(&shared->sequence);
  if (before & 1) return Attempt::kTorn;
  Slot s;
  std::memcpy(&s, shared, sizeof s);
  if (s.frameNumber != expectFrame) return Attempt::kTorn;  // overwritten since the scan
  bool copied = false;
  if (PlausibleFrame(s, g)) {
    FrameView frame;
    frame.pixels = static_cast<const std::uint8_t*>(base) + g.pixelsOffset + index * g.slotBytes;
    frame.bytes = s.dataBytes;
    frame.width = static_cast<std::int32_t>(s.width);
    frame.height = static_cast<std::int32_t>(s.height);
    frame.bit = static_cast<std::int32_t>(s.bit);
    copied = sink.Take(frame);
  }
  __atomic_thread_fence(__ATOMIC_ACQUIRE);
  if (__atomic_load_n(&shared->sequence, __ATOMIC_RELAXED) != before) return Attempt::kTorn;
  *publishedAt = s.publishedAt;
  return copied ? Attempt::kCopied : Attempt::kUnusable;
}

// Slots not being written, newest frame first (an insertion sort of at most eight).
struct Complete {
  std::uint32_t count = 0;
  std::uint32_t slot[kMaxSlots], frame[kMaxSlots], time[kMaxSlots];
};

Complete Scan(const void* base, const Geometry& g) {
  Complete c;
  for (std::uint32_t i = 0; i < g.slotCount; ++i) {
    const Slot* s = SlotAt(base, g, i);
    if (LoadShared(&s->sequence) & 1) continue;
    const std::uint32_t frame = LoadShared(&s->frameNumber);
    if (frame == 0) continue;
    std::uint32_t at = c.count++;
    for (; at > 0 && c.frame[at - 1] < frame; --at) {
      c.slot[at] = c.slot[at - 1];
      c.frame[at] = c.frame[at - 1];
      c.time[at] = c.time[at - 1];
    }
    c.slot[at] = i;
    c.frame[at] = frame;
    c.time[at] = LoadShared(&s->time);
  }
  return c;
}

// A copy torn by the producer is tried again on the newest frame then complete: the
// newest slot is the last to be written again, so a slow copy (a big frame in a busy or
// emulated client) is likelier to finish there than on an older one.
constexpr int kTries = 4;

}  // namespace

ReadResult ReadNewest(const void* base, std::uint64_t mapped, std::uint32_t now, FrameSink& sink) {
  ReadResult result;
  Geometry g;
  if (!Validate(base, mapped, &g)) return result;
  result.status = ReadStatus::kNoFrame;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const Complete c = Scan(base, g);
    if (c.count == 0) return result;
    if (OlderThan(now, c.time[0], kStaleAfterMs)) {
      result.status = ReadStatus::kStale;  // the rest is older still
      return result;
    }
    const Attempt got = TryCopy(base, g, c.slot[0], c.frame[0], sink, &result.publishedAt);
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

}  // namespace halvik::section
