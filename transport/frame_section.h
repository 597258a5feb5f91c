// The shared frame section: the sender publishes every frame in a named section that
// each client process maps read-only and reads on its own, so the sender's cost does not
// grow with the number of clients and no client can hold the sender up.
//
// The layout uses fixed-width fields only, so an x86 and an x64 process agree on it. A
// slot is guarded by a sequence number that is odd while the producer writes it; nothing
// is locked during a copy. Everything read from a section is checked here against the
// size actually mapped, because another process may have created the name first: free of
// Windows calls so the checks run natively under the sanitizers and the fuzzer. The
// client's reading of a frame is transport/section_read.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "transport/camera_transport.h"

namespace halvik::section {

inline constexpr std::uint32_t kMagic = 0x4D534656;  // "VFSM" in memory
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kHeaderSize = 128;
inline constexpr std::uint32_t kSlotHeaderSize = 64;
inline constexpr std::uint32_t kMinSlots = 3;
inline constexpr std::uint32_t kMaxSlots = 8;
// The producer's slots hold the largest size the camera offers.
inline constexpr std::uint32_t kMaxWidth = 1920, kMaxHeight = 1080;
inline constexpr std::uint32_t kSlotCount = 3;
inline constexpr std::uint32_t kPixelsOffset = 4096;
inline constexpr std::uint64_t kSlotBytes = (std::uint64_t{kMaxWidth} * kMaxHeight * 3 + 4095) / 4096 * 4096;
inline constexpr std::uint64_t kSectionSize = kPixelsOffset + kSlotCount * kSlotBytes;
// A reader refuses slots larger than this whatever the header claims.
inline constexpr std::uint64_t kMaxSlotBytes = 64u << 20;
// Heartbeat period of the producer; a reader counts it gone after kGoneAfterMs.
inline constexpr std::uint32_t kHeartbeatMs = 50;
inline constexpr std::uint32_t kGoneAfterMs = 3000;
// A frame older than this is no longer shown (black while the producer lives).
inline constexpr std::uint32_t kStaleAfterMs = 2777;

enum ProducerState : std::uint32_t { kStopped = 0, kSending = 1, kStillImage = 2 };

// Fields written once at creation, then the producer's live fields (32-bit, so every
// reader, x86 included, loads them whole).
struct Header {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t headerSize;
  std::uint32_t slotCount;
  std::uint64_t sectionSize;
  std::uint64_t slotBytes;        // pixel capacity of each slot
  std::uint32_t slotTableOffset;  // first Slot record
  std::uint32_t slotHeaderSize;
  std::uint32_t pixelsOffset;  // pixels of slot i at pixelsOffset + i * slotBytes
  std::uint32_t producerPid;
  std::uint32_t state;      // ProducerState
  std::uint32_t heartbeat;  // producer's tick count (ms) at its last beat
  std::uint8_t reserved[72];
};
static_assert(sizeof(Header) == kHeaderSize);
static_assert(offsetof(Header, sectionSize) == 16 && offsetof(Header, slotTableOffset) == 32 &&
              offsetof(Header, heartbeat) == 52);

struct Slot {
  std::uint32_t sequence;  // odd while the producer writes the slot
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t stride;
  std::uint32_t bit;
  std::uint32_t frameNumber;  // 1, 2, ...; 0 = never written
  std::uint32_t time;         // producer's tick count (ms) when the frame was published
  std::uint32_t dataBytes;    // stride * height
  // The producer's performance counter (100-ns units, the same in every process of the
  // machine) when the frame was published; 0 from a producer that does not stamp it.
  // Cameras time their samples by it. Read only inside a sequence-guarded copy.
  std::uint64_t publishedAt;
  std::uint8_t reserved[24];
};
static_assert(sizeof(Slot) == kSlotHeaderSize);
static_assert(offsetof(Slot, time) == 24 && offsetof(Slot, publishedAt) == 32);

// The section name in the session namespace, derived from the camera's name.
std::string SectionName();
// The same name in the global namespace: a camera that runs as a service in another
// session (which cannot see the user's session namespace) makes this one, and the
// producer feeds it too when it exists.
std::string GlobalSectionName();

// A header that passed every check: what a reader may rely on for this read.
struct Geometry {
  std::uint32_t slotCount = 0;
  std::uint32_t slotTableOffset = 0;
  std::uint64_t slotBytes = 0;
  std::uint64_t pixelsOffset = 0;
};

// Checks magic, version, sizes, offsets and slot count against `mapped` bytes. False for
// anything that could lead a reader outside the mapping.
bool Validate(const void* base, std::uint64_t mapped, Geometry* out);

// The slot record `index` of a validated section.
const Slot* SlotAt(const void* base, const Geometry& g, std::uint32_t index);
// A slot's fields, copied out, that fit its capacity: 24-bit rows of the width's stride.
bool PlausibleFrame(const Slot& slot, const Geometry& g);
// Fields another process changes while we read, loaded whole with acquire ordering.
inline std::uint32_t LoadShared(const std::uint32_t* field) { return __atomic_load_n(field, __ATOMIC_ACQUIRE); }
// Age in unsigned 32-bit ticks, so the count's wrap after 49 days is no gap. A stamp a
// little ahead of `now` is fresh, not ancient: the producer may beat or publish between
// the reader's look at the clock and its look at the section.
inline constexpr std::uint32_t kAheadSlackMs = 1000;
constexpr bool OlderThan(std::uint32_t now, std::uint32_t then, std::uint32_t limit) {
  return now - then > limit && then - now > kAheadSlackMs;
}

// Liveness as a client judges it: a valid header whose producer is not stopped and beat
// within kGoneAfterMs of `now`.
bool ProducerAlive(const void* base, std::uint64_t mapped, std::uint32_t now);

// One look at a section, as a client judges it: its header passes the checks, its
// producer lives, it is sending frames (not its still image), and the number of its
// newest complete frame (0 for none).
struct Look {
  bool valid = false;
  bool alive = false;
  bool sending = false;
  std::uint32_t newest = 0;
};
Look LookAt(const void* base, std::uint64_t mapped, std::uint32_t now);

// Whether a process with this id still runs; given by the caller so the rule below runs
// natively.
using ProcessRunsFn = bool (*)(std::uint32_t pid);
// Takes over a section of exactly our layout whose producer is gone: stopped, its
// process ended, or its heartbeat older than kGoneAfterMs (clients that outlive a
// producer keep the name alive, and the next producer must serve them). The producer
// field is claimed with a compare-and-exchange, so of two producers one wins; every
// slot is then emptied under its sequence and the section marked sending with a fresh
// beat. False, with nothing written, for a live producer's section or any other.
bool ClaimSection(void* base, std::uint64_t mapped, std::uint32_t pid, std::uint32_t now, ProcessRunsFn runs);

// Producer side. Lays out an empty section of `size` bytes (kSectionSize).
void InitSection(void* base, std::uint64_t size, std::uint32_t pid, std::uint32_t now);
// Stores the state and the heartbeat.
void Beat(void* base, std::uint32_t state, std::uint32_t now);
// Publishes one frame in slot frameNumber % slotCount, stamped with the tick `now` and
// the counter `publishedAt`; false for a frame the slots cannot hold (too large, not 24
// bits, payload shorter than its rows).
bool Publish(void* base, std::uint32_t frameNumber, std::uint32_t now, const CamVideoInfo& info,
             const void* pixels, std::uint64_t bytes, std::uint64_t publishedAt = 0);

}  // namespace halvik::section
