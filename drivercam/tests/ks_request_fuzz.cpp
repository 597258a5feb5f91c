// Fuzz target for the format change: any driver reply and any five integers change only
// the listed fields, and never more than the 296 bytes (the sanitizers watch the rest).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "drivercam/ks_request.h"

namespace {

bool IsListedField(std::size_t offset) {
  using namespace halvik::range_offset;
  auto in = [offset](std::size_t start, std::size_t size) {
    return offset >= start && offset < start + size;
  };
  return in(kMaxCroppingWidth, 8) || in(kMaxOutputWidth, 8) || in(kMaxBitsPerSecond, 4) || in(kBitRate, 4) ||
         in(kAvgTimePerFrame, 8) || in(kWidth, 8) || in(kSizeImage, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  halvik::DriverCamFormat format{};
  halvik::VideoDataRange range{};
  const std::size_t formatBytes = size < sizeof format ? size : sizeof format;
  std::memcpy(&format, data, formatBytes);
  const std::size_t rest = size - formatBytes;
  std::memcpy(range.data(), data + formatBytes, rest < range.size() ? rest : range.size());

  const halvik::VideoDataRange before = range;
  const bool applied = halvik::ApplyFormat(range, format);
  if (applied != (format.fps > 0)) std::abort();
  for (std::size_t i = 0; i < range.size(); ++i)
    if (range[i] != before[i] && (!applied || !IsListedField(i))) std::abort();
  halvik::HResultFromLastError(static_cast<std::uint32_t>(format.width));
  return 0;
}
