// Any bytes as a BMP file, through everything the still image does with it.
#include <cstddef>
#include <cstdint>

#include "engine/core/bmp_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik::engine;
  PackedFrame image = BuildStillImage(data, size, 8, 6);
  // The sender reads ImageSize() bytes from Bits(): it must lie inside the block.
  if (!image.Empty() && image.Bits() + image.ImageSize() > image.Data() + image.Size()) __builtin_trap();
  PackedFrame same = BuildStillImage(data, size, 17, 3);
  (void)same;
  return 0;
}
