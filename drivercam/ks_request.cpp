/*
 * Turns property requests and formats into the exact bytes the driver exchanges, from the
 * arguments alone. BuildFrameRequest starts with the header from BuildPropertyHeader and puts the
 * caller's information straight behind it. ApplyFormat instead patches fields of a data range that
 * already holds the driver's reply. Integers go in through the byte writers, lowest byte first.
 */
#include "drivercam/ks_request.h"

#include <algorithm>

namespace halvik {
namespace {

// Every field is little-endian on each architecture Ivrel is built for; writing the bytes
// one by one keeps the native build free of alignment and aliasing questions.
template <std::size_t N>
void PutU32(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::uint32_t value) {
  // The value 0x2F0003 is stored as 03 00 2F 00. The offset is not checked against N.
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <std::size_t N>
void PutU64(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr std::uint32_t kFacilityWin32 = 7;
constexpr std::uint32_t kHundredNsPerSecond = 10'000'000;

}  // namespace

PropertyHeader BuildPropertyHeader(std::uint32_t id, std::uint32_t flags) {
  PropertyHeader header{};
  std::copy(kDriverCameraPropertySet.begin(), kDriverCameraPropertySet.end(), header.begin());
  PutU32(header, 16, id);
  PutU32(header, 20, flags);
  return header;
}

FrameRequest BuildFrameRequest(std::span<const std::uint8_t, kFrameInfoSize> info) {
  FrameRequest request{};
  const PropertyHeader header = BuildPropertyHeader(kPropertyFrame, kPropertyTypeSet);
  std::copy(header.begin(), header.end(), request.begin());
  std::copy(info.begin(), info.end(), request.begin() + kPropertyHeaderSize);
  return request;
}

bool ApplyFormat(VideoDataRange& range, const DriverCamFormat& format) {
  // Tested before the first write, so a refused format leaves the range untouched and the division
  // below cannot be by zero.
  if (format.fps <= 0) return false;
  const auto width = static_cast<std::uint32_t>(format.width);
  const auto height = static_cast<std::uint32_t>(format.height);
  const auto fps = static_cast<std::uint32_t>(format.fps);

  PutU32(range, range_offset::kBitRate, width * height * fps * 3u);
  // Integer division drops the remainder: 30 fps gives 333,333.
  PutU64(range, range_offset::kAvgTimePerFrame, kHundredNsPerSecond / fps);  // upper half 0
  PutU32(range, range_offset::kWidth, width);
  PutU32(range, range_offset::kHeight, height);
  PutU32(range, range_offset::kSizeImage, width * height * 3u);

  // Both limits are needed; with one of them 0 the driver's own five values stay.
  if (format.maxWidth != 0 && format.maxHeight != 0) {
    const auto maxWidth = static_cast<std::uint32_t>(format.maxWidth);
    const auto maxHeight = static_cast<std::uint32_t>(format.maxHeight);
    PutU32(range, range_offset::kMaxCroppingWidth, maxWidth);
    PutU32(range, range_offset::kMaxCroppingHeight, maxHeight);
    PutU32(range, range_offset::kMaxOutputWidth, maxWidth);
    PutU32(range, range_offset::kMaxOutputHeight, maxHeight);
    PutU32(range, range_offset::kMaxBitsPerSecond, 24u * fps * maxWidth * maxHeight);
  }
  return true;
}

std::int32_t HResultFromLastError(std::uint32_t error) {
  if (static_cast<std::int32_t>(error) <= 0) return static_cast<std::int32_t>(error);
  // Error 50 (0x32) becomes 0x80070032.
  return static_cast<std::int32_t>((error & 0xFFFFu) | (kFacilityWin32 << 16) | 0x80000000u);
}

}  // namespace halvik
