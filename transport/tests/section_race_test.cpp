// The sequence protocol as it runs: a writer thread publishes frames whose every byte is
// the frame's number while readers copy the newest, and a third thread scribbles on the
// header's fields. A reader may miss frames or find no sender, but any frame it accepts
// is whole: one frame's bytes, never two frames' mixed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "camera/core/section_sample.h"
#include "transport/frame_section.h"

namespace halvik::camera {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kNow = 5000;
// Large enough that a copy takes a while, so readers and the writer meet often.
constexpr int kWidth = 640, kHeight = 480;
constexpr std::uint32_t kFrames = 3000;

bool Uniform(const Bytes& sample, std::uint8_t value) {
  for (std::uint8_t b : sample)
    if (b != value) return false;
  return true;
}

TEST(FrameSectionRace, AcceptedFramesAreNeverTornWhileTheHeaderIsScribbledOn) {
  Bytes section(section::kSectionSize);
  std::uint8_t* base = section.data();
  section::InitSection(base, section.size(), 1, kNow);
  std::atomic<bool> done{false};

  std::thread writer([base, &done] {
    Bytes frame(kWidth * kHeight * 3);
    for (std::uint32_t n = 1; n <= kFrames; ++n) {
      std::memset(frame.data(), static_cast<int>(n & 0xFF), frame.size());
      section::Publish(base, n, kNow, CamVideoInfo{kWidth, kHeight, 24, 30}, frame.data(), frame.size());
    }
    done = true;
  });
  std::thread scribbler([base, &done] {
    auto* header = reinterpret_cast<section::Header*>(base);
    for (std::uint32_t i = 0; !done; ++i) {
      // The live fields, and the geometry flipped between its own value and nonsense.
      __atomic_store_n(&header->state, i % 3, __ATOMIC_RELAXED);
      __atomic_store_n(&header->heartbeat, kNow - (i % 5000), __ATOMIC_RELAXED);
      __atomic_store_n(&header->producerPid, i, __ATOMIC_RELAXED);
      __atomic_store_n(&header->slotCount, i % 16 != 8 ? section::kSlotCount : 9u, __ATOMIC_RELAXED);
      __atomic_store_n(&header->magic, i % 16 ? section::kMagic : 0u, __ATOMIC_RELAXED);
      header->reserved[i % sizeof header->reserved] = static_cast<std::uint8_t>(i);
    }
  });

  std::atomic<long> accepted{0}, torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([base, &done, &accepted, &torn] {
      Bytes sample(kWidth * kHeight * 3);
      while (!done) {
        const ReadResult got =
            ReadSample(base, section::kSectionSize, kNow, sample.data(), sample.size(), kWidth, kHeight, 24);
        if (got.status != ReadStatus::kCopied) continue;
        ++accepted;
        if (!Uniform(sample, static_cast<std::uint8_t>(got.frameNumber & 0xFF))) ++torn;
      }
    });
  }
  writer.join();
  scribbler.join();
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << accepted.load() << " frames accepted";
  EXPECT_GT(accepted.load(), 0);
}

}  // namespace
}  // namespace halvik::camera
