// Fuzz target for the camera's pixel routines and slots: sizes, lengths and payloads as
// another process or a downstream allocator might give them. The sanitizers report any
// read or write outside the buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "camera/core/buffer_list.h"
#include "camera/core/frame_copy.h"

namespace {

// Takes numbers off the front of the fuzzer's input and moves past them. What is left in data and
// size after the last read becomes the payload.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::int32_t Int16() {
    std::int16_t value = 0;
    // With fewer than two bytes left the value is 0 and a single leftover byte stays for the
    // payload.
    if (size >= 2) {
      std::memcpy(&value, data, 2);
      data += 2, size -= 2;
    }
    return value;
  }
  // The cast undoes the sign extension: bytes FF FF are -1 from Int16 and 65535 here.
  std::uint32_t Uint16() { return static_cast<std::uint16_t>(Int16()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik::camera;
  Reader in{data, size};
  // The remainder keeps its sign, so sizes run from -999 to 999 and negative ones are tried too.
  const std::int32_t widthDst = in.Int16() % 1000, heightDst = in.Int16() % 1000;
  const std::int32_t widthSrc = in.Int16(), heightSrc = in.Int16();
  // Up to 1,048,560 bytes, chosen apart from the picture size, so the sample may be too short or
  // too long for it.
  const std::size_t dstLen = in.Uint16() * 16;
  const std::int32_t bitSrc = in.Int16() & 1 ? 24 : 32;

  std::vector<std::uint8_t> sample(dstLen);
  std::vector<std::uint8_t> source(in.data, in.data + in.size);  // exact length: overruns are caught
  CopyVideoBuf(sample.data(), sample.size(), widthDst, heightDst, 24, source.data(), source.size(), widthSrc,
               heightSrc, bitSrc);

  // The same payload now serves as a bitmap. The tile's rows point into source, which must outlive
  // it.
  const LogoTile tile = ParseLogoTile(source.data(), source.size());
  DrawLogoTile(tile, sample.data(), sample.size(), widthDst, heightDst);
  (void)BitmapImageSize(widthSrc, heightSrc);
  (void)FrameDuration(widthSrc);

  CVBufList list;
  if (list.Init()) {
    // A negative width starts the clock near its 32-bit end: -1 gives 4294966319.
    std::uint32_t now = static_cast<std::uint32_t>(widthSrc) * 977u;
    for (std::size_t i = 0; i < source.size() && i < 16; ++i) {
      // Steps of 0 to 10,200 ms let slots go stale between frames.
      now += source[i] * 40u;
      if (source[i] % 5 == 0) list.EmptyAll();
      list.Add(source.data() + i, static_cast<std::uint32_t>(source.size() - i),
               halvik::CamVideoInfo{widthSrc, heightSrc, 24, 30}, now);
      const int read = list.SelectSlot(CVBufList::Mode::kRead, now);
      if (const CVBufItem* slot = list.Slot(read))
        CopyVideoBuf(sample.data(), sample.size(), widthDst, heightDst, 24, slot->buffer(), slot->size(),
                     slot->format().width, slot->format().height, slot->format().bit);
    }
  }
  return 0;
}
