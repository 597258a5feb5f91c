// Fuzz target: the RLE8 decoder takes any bytes without reading or writing out of
// bounds, and encoding any frame decodes back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rle8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = 1 + data[0] % 64, height = 1 + data[1] % 8;
  (void)media::DecodeRle8(data + 2, size - 2, width, height);

  std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = size > 2 ? data[2 + i % (size - 2)] % 4 : 0;
  const media::Bytes coded = media::EncodeRle8(frame, width, height);
  const auto back = media::DecodeRle8(coded.data(), coded.size(), width, height);
  if (!back || *back != frame) std::abort();
  return 0;
}
