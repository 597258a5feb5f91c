// The bytes Ivrel sends to the driver camera, as plain functions of their inputs: the
// kernel-streaming property header, the frame request, the change made to the driver's
// video data range, and the conversion of a system error into an HRESULT. Nothing here
// calls the system, so the native build runs it under the sanitizers; the Windows core
// checks these offsets against the platform's own structure layouts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "drivercam/driver_cam_format.h"

namespace halvik {

// IOCTL_KS_PROPERTY: CTL_CODE(FILE_DEVICE_KS, 0, METHOD_NEITHER, FILE_ANY_ACCESS).
inline constexpr std::uint32_t kIoctlKsProperty = 0x2F0003;

// KSPROPSETID_DriverCamera {CDFE35EF-B50A-4614-A07C-391E7455F07E}, in the GUID's memory
// order (first three fields little-endian).
inline constexpr std::array<std::uint8_t, 16> kDriverCameraPropertySet = {
    0xEF, 0x35, 0xFE, 0xCD, 0x0A, 0xB5, 0x14, 0x46, 0xA0, 0x7C, 0x39, 0x1E, 0x74, 0x55, 0xF0, 0x7E};

inline constexpr std::uint32_t kPropertyFrame = 1;   // DRIVERCAM_PROPERTY_FRAME, set only
inline constexpr std::uint32_t kPropertyFormat = 2;  // DRIVERCAM_PROPERTY_FORMAT, get and set
inline constexpr std::uint32_t kPropertyTypeGet = 1;
inline constexpr std::uint32_t kPropertyTypeSet = 2;

inline constexpr std::size_t kPropertyHeaderSize = 24;  // KSPROPERTY
inline constexpr std::size_t kFrameInfoSize = 88;       // the caller's frame information
inline constexpr std::size_t kFrameRequestSize = kPropertyHeaderSize + kFrameInfoSize;
inline constexpr std::size_t kVideoDataRangeSize = 296;  // KS_DATARANGE_VIDEO

using PropertyHeader = std::array<std::uint8_t, kPropertyHeaderSize>;
using FrameRequest = std::array<std::uint8_t, kFrameRequestSize>;
using VideoDataRange = std::array<std::uint8_t, kVideoDataRangeSize>;

// Byte offsets of the fields IVRA_SetFormat changes inside KS_DATARANGE_VIDEO.
namespace range_offset {
inline constexpr std::size_t kMaxCroppingWidth = 116;   // ConfigCaps.MaxCroppingSize.cx
inline constexpr std::size_t kMaxCroppingHeight = 120;  // ConfigCaps.MaxCroppingSize.cy
inline constexpr std::size_t kMaxOutputWidth = 148;     // ConfigCaps.MaxOutputSize.cx
inline constexpr std::size_t kMaxOutputHeight = 152;    // ConfigCaps.MaxOutputSize.cy
inline constexpr std::size_t kMaxBitsPerSecond = 204;   // ConfigCaps.MaxBitsPerSecond
inline constexpr std::size_t kBitRate = 240;            // VideoInfoHeader.dwBitRate
inline constexpr std::size_t kAvgTimePerFrame = 248;    // VideoInfoHeader.AvgTimePerFrame (64-bit)
inline constexpr std::size_t kWidth = 260;              // VideoInfoHeader.bmiHeader.biWidth
inline constexpr std::size_t kHeight = 264;             // VideoInfoHeader.bmiHeader.biHeight
inline constexpr std::size_t kSizeImage = 276;          // VideoInfoHeader.bmiHeader.biSizeImage
}  // namespace range_offset

// HRESULT values the library returns, spelled out so the native build needs no system
// header (the Windows core checks them against the platform's own definitions).
inline constexpr std::int32_t kHrOk = 0;
inline constexpr std::int32_t kHrFalse = 1;
inline constexpr std::int32_t kHrFail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kHrPointer = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t kHrInvalidArg = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kHrHandle = static_cast<std::int32_t>(0x80070006u);

// KSPROPERTY: the set identifier, the property id, the flags.
PropertyHeader BuildPropertyHeader(std::uint32_t id, std::uint32_t flags);

// The SET request of DRIVERCAM_PROPERTY_FRAME: the header followed by the caller's 88
// bytes of frame information, unchanged.
FrameRequest BuildFrameRequest(std::span<const std::uint8_t, kFrameInfoSize> info);

// Writes the requested format into the data range the driver returned, leaving every
// other byte as it was. Arithmetic is unsigned 32-bit, as the fields are 32 bits wide: a
// product too large for them wraps instead of being undefined. Needs fps > 0; with any
// other fps it changes nothing and returns false.
bool ApplyFormat(VideoDataRange& range, const DriverCamFormat& format);

// HRESULT_FROM_WIN32 of a positive error (facility Win32, the error's low 16 bits); an
// error of 0, or one that is negative as a signed value, is returned unchanged.
std::int32_t HResultFromLastError(std::uint32_t error);

}  // namespace halvik
