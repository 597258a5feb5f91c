// Fuzz target for the client's reading of the shared frame section (the copy, and one
// look at the header and slots): the input is the whole mapping as another process may
// have written it, with a sample size taken from its last four bytes. The sanitizers
// report any read outside the mapping or write outside the sample.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "camera/core/section_sample.h"
#include "transport/frame_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  std::uint16_t shape[2] = {64, 48};
  if (size >= 4) std::memcpy(shape, data + size - 4, 4);
  const std::int32_t width = shape[0] % 200, height = shape[1] % 200;
  // Exact length copies: an overrun on either side is caught.
  std::vector<std::uint8_t> mapping(data, data + size);
  std::vector<std::uint8_t> sample(static_cast<std::size_t>(width) * height * 3);
  const std::uint32_t now = 1000u + (size >= 5 ? data[size - 5] * 20u : 0u);
  camera::ReadSample(mapping.data(), mapping.size(), now, sample.data(), sample.size(), width, height, 24);
  section::LookAt(mapping.data(), mapping.size(), now);
  return 0;
}
