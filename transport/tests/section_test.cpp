// The shared frame section as both ends use it, on section images in memory: what the
// producer publishes is read back exactly, the newest complete frame wins, a torn or
// stale slot is never shown, and no header or slot that another process could write
// leads a reader outside the mapping (the sanitizers watch every copy).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera/core/section_sample.h"
#include "camera/tests/frames.h"
#include "transport/frame_section.h"

namespace halvik::camera {
namespace {

using Bytes = std::vector<std::uint8_t>;
using section::Header;
using section::Slot;

constexpr std::uint32_t kNow = 100000;

struct Section {
  Bytes bytes = Bytes(section::kSectionSize);
  Section() { section::InitSection(bytes.data(), bytes.size(), 42, kNow); }
  Header& header() { return *reinterpret_cast<Header*>(bytes.data()); }
  Slot& slot(int i) { return *reinterpret_cast<Slot*>(bytes.data() + section::kHeaderSize + i * section::kSlotHeaderSize); }
  bool Publish(std::uint32_t number, int width, int height, std::uint32_t time = kNow) {
    const Bytes frame = test::NumberedFrame(width, height, static_cast<int>(number));
    return section::Publish(bytes.data(), number, time, CamVideoInfo{width, height, 24, 30}, frame.data(), frame.size());
  }
  ReadResult Read(Bytes& sample, int width, int height, std::uint32_t now = kNow, std::uint64_t mapped = 0) {
    return ReadSample(bytes.data(), mapped ? mapped : bytes.size(), now, sample.data(), sample.size(), width, height, 24);
  }
};

TEST(FrameSection, LayoutIsTheSameForEveryBuildAndTheNameIsInTheSessionNamespace) {
  EXPECT_EQ(sizeof(Header), 128u);
  EXPECT_EQ(sizeof(Slot), 64u);
  EXPECT_EQ(offsetof(Header, slotBytes), 24u);
  EXPECT_EQ(offsetof(Header, producerPid), 44u);
  EXPECT_EQ(offsetof(Slot, frameNumber), 20u);
  EXPECT_EQ(section::SectionName(), "Local\\HalvikVirtualCam.Frames");
  EXPECT_GE(section::kSlotCount, 3u);
  EXPECT_GE(section::kSlotBytes, 1920u * 1080 * 3);
}

TEST(FrameSection, ReadsTheNewestFrameExactlyAtEverySize) {
  for (const auto& [width, height] : {std::pair{720, 480}, {1280, 720}, {1920, 1080}, {80, 60}}) {
    Section s;
    for (std::uint32_t n = 1; n <= 5; ++n) ASSERT_TRUE(s.Publish(n, width, height));
    Bytes sample(static_cast<size_t>(width) * height * 3);
    const ReadResult r = s.Read(sample, width, height);
    EXPECT_EQ(r.status, ReadStatus::kCopied);
    EXPECT_EQ(r.frameNumber, 5u);
    EXPECT_EQ(sample, test::NumberedFrame(width, height, 5)) << width << "x" << height;
  }
}

TEST(FrameSection, AnotherSampleSizeIsCentredAsCopiedFramesAre) {
  Section s;
  ASSERT_TRUE(s.Publish(1, 1280, 720));
  Bytes sample(640 * 480 * 3);
  EXPECT_EQ(s.Read(sample, 640, 480).status, ReadStatus::kCopied);
  EXPECT_EQ(sample, test::Expected(test::NumberedFrame(1280, 720, 1), 1280, 720, 640, 480));
}

TEST(FrameSection, ATornSlotIsNeverShownThePreviousFrameIs) {
  Section s;
  for (std::uint32_t n = 1; n <= 3; ++n) ASSERT_TRUE(s.Publish(n, 64, 48));
  s.slot(3 % 3).sequence |= 1;  // the producer is writing frame 3's slot
  Bytes sample(64 * 48 * 3);
  ReadResult r = s.Read(sample, 64, 48);
  EXPECT_EQ(r.status, ReadStatus::kCopied);
  EXPECT_EQ(r.frameNumber, 2u);
  EXPECT_EQ(sample, test::NumberedFrame(64, 48, 2));
  for (int i = 0; i < 3; ++i) s.slot(i).sequence |= 1;  // a sequence that stays odd forever
  EXPECT_EQ(s.Read(sample, 64, 48).status, ReadStatus::kNoFrame);
}

TEST(FrameSection, StalenessAndLivenessFollowTheTicks) {
  Section s;
  Bytes sample(64 * 48 * 3);
  EXPECT_EQ(s.Read(sample, 64, 48).status, ReadStatus::kNoFrame);
  ASSERT_TRUE(s.Publish(1, 64, 48, kNow));
  EXPECT_EQ(s.Read(sample, 64, 48, kNow + section::kStaleAfterMs).status, ReadStatus::kCopied);
  EXPECT_EQ(s.Read(sample, 64, 48, kNow + section::kStaleAfterMs + 1).status, ReadStatus::kStale);

  EXPECT_TRUE(section::ProducerAlive(s.bytes.data(), s.bytes.size(), kNow + section::kGoneAfterMs));
  EXPECT_FALSE(section::ProducerAlive(s.bytes.data(), s.bytes.size(), kNow + section::kGoneAfterMs + 1));
  section::Beat(s.bytes.data(), section::kSending, kNow + 5000);
  EXPECT_TRUE(section::ProducerAlive(s.bytes.data(), s.bytes.size(), kNow + 5000));
  section::Beat(s.bytes.data(), section::kStopped, kNow + 5000);
  EXPECT_FALSE(section::ProducerAlive(s.bytes.data(), s.bytes.size(), kNow + 5000));

  // The producer beat or published just after the reader looked at the clock: fresh.
  // Far ahead is nonsense and counts as old.
  section::Beat(s.bytes.data(), section::kSending, kNow + 3);
  EXPECT_TRUE(section::ProducerAlive(s.bytes.data(), s.bytes.size(), kNow));
  EXPECT_EQ(s.Read(sample, 64, 48, kNow - 3).status, ReadStatus::kCopied);
  section::Beat(s.bytes.data(), section::kSending, kNow + section::kAheadSlackMs + 1);
  EXPECT_FALSE(section::ProducerAlive(s.bytes.data(), s.bytes.size(), kNow));
  EXPECT_EQ(s.Read(sample, 64, 48, kNow - section::kAheadSlackMs - 1).status, ReadStatus::kStale);
}

TEST(FrameSection, TheProducerRefusesFramesItsSlotsCannotHold) {
  Section s;
  const Bytes frame = test::NumberedFrame(64, 48, 1);
  const auto publish = [&s, &frame](CamVideoInfo info, std::uint64_t bytes) {
    return section::Publish(s.bytes.data(), 1, kNow, info, frame.data(), bytes);
  };
  EXPECT_FALSE(publish({64, 48, 32, 30}, frame.size()));
  EXPECT_FALSE(publish({64, 48, 24, 30}, frame.size() - 1));
  EXPECT_FALSE(publish({1921, 1080, 24, 30}, frame.size()));
  EXPECT_FALSE(publish({0, 48, 24, 30}, frame.size()));
  EXPECT_TRUE(publish({64, 48, 24, 30}, frame.size()));
}

// A producer that starts while clients still hold a gone producer's section takes it
// over; a live producer's section, or one not laid out as ours, is never touched.
TEST(FrameSection, AGoneProducersSectionIsClaimedAndNoOtherIs) {
  constexpr std::uint32_t kOld = 42, kNew = 77;
  static std::uint32_t g_running = 0;  // the one process id that still runs
  const section::ProcessRunsFn runs = [](std::uint32_t pid) { return pid == g_running; };
  struct Case {
    const char* what;
    std::uint32_t running;
    void (*change)(Section&);
    std::uint32_t now;
    std::uint64_t mapped;  // 0: all of it
    bool claimed;
  };
  const Case cases[] = {
      {"its process ended", 0, [](Section&) {}, kNow, 0, true},
      {"it stopped", kOld, [](Section& s) { section::Beat(s.bytes.data(), section::kStopped, kNow); }, kNow, 0, true},
      {"its heartbeat is old", kOld, [](Section&) {}, kNow + section::kGoneAfterMs + 1, 0, true},
      {"it lives and beats", kOld, [](Section&) {}, kNow + section::kGoneAfterMs, 0, false},
      {"it shows its still image", kOld,
       [](Section& s) { section::Beat(s.bytes.data(), section::kStillImage, kNow); }, kNow, 0, false},
      {"another layout", 0, [](Section& s) { s.header().slotCount = 4; }, kNow, 0, false},
      {"another size", 0, [](Section& s) { s.header().sectionSize -= 4096; }, kNow, 0, false},
      {"garbage", 0, [](Section& s) { std::memset(s.bytes.data(), 0xA5, 4096); }, kNow, 0, false},
      {"mapped short", 0, [](Section&) {}, kNow, section::kSectionSize - 4096, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_running = c.running;
    Section s;
    for (std::uint32_t n = 1; n <= 500; ++n) ASSERT_TRUE(s.Publish(n, 64, 48));
    c.change(s);
    const Bytes before = s.bytes;
    const std::uint64_t mapped = c.mapped ? c.mapped : s.bytes.size();
    EXPECT_EQ(section::ClaimSection(s.bytes.data(), mapped, kNew, c.now, runs), c.claimed);
    if (!c.claimed) {
      EXPECT_EQ(s.bytes, before) << "a section not ours to take was written";
      continue;
    }
    EXPECT_EQ(s.header().producerPid, kNew);
    EXPECT_EQ(s.header().state, section::kSending);
    EXPECT_EQ(s.header().heartbeat, c.now);
    // The old frames are gone, so the new producer's frame 1 is the newest.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.slot(i).frameNumber, 0u) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.slot(i).sequence % 2, 0u) << i;
    ASSERT_TRUE(s.Publish(1, 64, 48, c.now));
    Bytes sample(64 * 48 * 3);
    EXPECT_EQ(s.Read(sample, 64, 48, c.now).frameNumber, 1u);
    // Claimed now by a producer that lives: a second claimant loses.
    g_running = kNew;
    EXPECT_FALSE(section::ClaimSection(s.bytes.data(), mapped, kOld, c.now, runs));
  }
}

// What a hostile process can put in the section: every case reads as no sender (or an
// unusable frame), and the sanitizers prove no read left the mapping.
TEST(FrameSection, HostileHeadersAndSlotsAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(Section&);
    std::uint64_t mapped;  // 0: all of it
    ReadStatus expected;
  };
  const Case cases[] = {
      {"garbage", [](Section& s) { std::memset(s.bytes.data(), 0xA5, 4096); }, 0, ReadStatus::kInvalid},
      {"too small", [](Section&) {}, 100, ReadStatus::kInvalid},
      {"shorter than its own size", [](Section&) {}, section::kSectionSize - 1, ReadStatus::kInvalid},
      {"wrong version", [](Section& s) { s.header().version = 2; }, 0, ReadStatus::kInvalid},
      {"zero slots", [](Section& s) { s.header().slotCount = 0; }, 0, ReadStatus::kInvalid},
      {"too many slots", [](Section& s) { s.header().slotCount = 1000; }, 0, ReadStatus::kInvalid},
      {"huge slots", [](Section& s) { s.header().slotBytes = ~0ull / 2; }, 0, ReadStatus::kInvalid},
      {"slots past the end", [](Section& s) { s.header().slotBytes += 4096; }, 0, ReadStatus::kInvalid},
      {"table over the pixels", [](Section& s) { s.header().slotTableOffset = 4096 - 64; }, 0, ReadStatus::kInvalid},
      {"misaligned table", [](Section& s) { s.header().slotTableOffset = 130; }, 0, ReadStatus::kInvalid},
      {"huge width", [](Section& s) { s.slot(1).width = 0x7FFFFFFF; }, 0, ReadStatus::kUnusable},
      {"width beyond the slot", [](Section& s) {
         Slot& slot = s.slot(1);
         slot.width = 4000, slot.height = 4000, slot.stride = 12000, slot.dataBytes = 48'000'000;
       }, 0, ReadStatus::kUnusable},
      {"stride that lies", [](Section& s) { s.slot(1).stride = 4; }, 0, ReadStatus::kUnusable},
      {"32 bits", [](Section& s) { s.slot(1).bit = 32; }, 0, ReadStatus::kUnusable},
  };
  for (const Case& c : cases) {
    Section s;
    ASSERT_TRUE(s.Publish(1, 64, 48));
    c.spoil(s);
    Bytes sample(64 * 48 * 3);
    EXPECT_EQ(s.Read(sample, 64, 48, kNow, c.mapped).status, c.expected) << c.what;
    if (c.expected == ReadStatus::kInvalid) {
      EXPECT_FALSE(section::ProducerAlive(s.bytes.data(), c.mapped ? c.mapped : s.bytes.size(), kNow)) << c.what;
    }
  }
}

}  // namespace
}  // namespace halvik::camera
