// The contract between the frame sender (Sorrel) and the camera filter (Pellam): the two
// run in different processes and share only what this header defines — a per-user
// registry key with the output format, a hidden receiver window class spoken to with
// WM_COPYDATA, the single-sender mutex and the camera's registration entry.
// Free of Windows headers so the format rules also build and run natively.
#pragma once

#include <cstdint>
#include <optional>

namespace halvik {

// Format record: the announcement payload, the sender's format argument and the
// registry mirror. Sixteen bytes, four signed little-endian integers, in this order.
struct CamVideoInfo {
  std::int32_t width;
  std::int32_t height;
  std::int32_t bit;  // bits per pixel; the camera works with 24 only
  std::int32_t fps;
};
static_assert(sizeof(CamVideoInfo) == 16, "CamVideoInfo crosses process boundaries");

// WM_COPYDATA codes (COPYDATASTRUCT::dwData).
enum SendDataType : std::uint32_t {
  SENDDATATYPE_FRAME = 0,      // payload: bottom-up 24-bit pixels of the announced format
  SENDDATATYPE_SETINFO = 1,    // payload: exactly one CamVideoInfo
  SENDDATATYPE_GETWIDTH = 10,  // payload: one ignored byte; reply: output width
  SENDDATATYPE_GETHEIGHT = 11,
  SENDDATATYPE_GETFPS = 12,
  SENDDATATYPE_GETBIT = 13,
};

inline constexpr char kReceiverWindowClass[] = "HalvikVirtualCamWndClass";
inline constexpr char kSenderMutexName[] = "pellammutexstr00001";
// Window property by which a receiver window says that it reads the shared frame section
// (transport/frame_section.h): the sender then sends it no frames by WM_COPYDATA.
inline constexpr char kSectionReaderProperty[] = "HalvikFrameSectionReader";

// HKEY_CURRENT_USER key and REG_DWORD values, written by the sender, read by a new pin.
inline constexpr char kCameraSettingsKey[] = "Software\\Halvik\\DovoFilter";
inline constexpr char kValueWidth[] = "video_width";
inline constexpr char kValueHeight[] = "video_height";
inline constexpr char kValueBit[] = "video_bit";
inline constexpr char kValueFps[] = "video_fps";

inline constexpr char kCameraFriendlyName[] = "Halvik VirtualCam";
inline constexpr char kCameraClsidString[] = "{B8C2BB86-0F31-4E89-81CA-E0B7D34859BE}";
// HKEY_CLASSES_ROOT: the camera's entry in the video-input-device category.
inline constexpr char kCameraCategoryInstanceKey[] =
    "CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance\\"
    "{B8C2BB86-0F31-4E89-81CA-E0B7D34859BE}";

inline constexpr CamVideoInfo kDefaultCameraFormat{640, 480, 24, 30};

// Bytes per row of a 24-bit bottom-up DIB: rows are padded to four bytes.
constexpr std::uint32_t FrameStride(std::uint32_t width) { return (width * 3 + 3) / 4 * 4; }

constexpr std::uint64_t FramePayloadSize(std::uint32_t width, std::uint32_t height) {
  return static_cast<std::uint64_t>(FrameStride(width)) * height;
}

// The four registry values as a new camera pin read them; nullopt when the value was
// missing or longer than four bytes.
struct StoredCameraSettings {
  bool keyOpened = false;
  std::optional<std::uint32_t> width, height, bit, fps;
};

// Sizes the camera accepts: 80k x 60k for k = 1..8, 720 x 480, and the HD sizes
// 1280 x 720 and 1920 x 1080 (which travel through the shared frame section only).
constexpr bool IsCameraSize(std::uint32_t width, std::uint32_t height) {
  if (width == 720 && height == 480) return true;
  if ((width == 1280 && height == 720) || (width == 1920 && height == 1080)) return true;
  // In 64 bits: a 32-bit product wraps, and a height near 2^28 would pass for 480.
  return width % 80 == 0 && width / 80 >= 1 && width / 80 <= 8 &&
         static_cast<std::uint64_t>(height) * 80 == static_cast<std::uint64_t>(width) * 60;
}

// The format a new camera pin starts with, from what the registry holds.
constexpr CamVideoInfo DecideCameraFormat(const StoredCameraSettings& stored) {
  if (!stored.keyOpened) return kDefaultCameraFormat;
  const std::uint32_t width = stored.width.value_or(640);
  const std::uint32_t height = stored.height.value_or(480);
  const std::uint32_t bit = stored.bit.value_or(24);
  if (bit != 24 || !IsCameraSize(width, height)) return kDefaultCameraFormat;
  std::uint32_t fps = stored.fps.value_or(30);
  if (fps == 0) fps = 30;
  if (fps > 60) fps = 60;  // unsigned: a negative value is large and ends here too
  return CamVideoInfo{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 24,
                      static_cast<std::int32_t>(fps)};
}

}  // namespace halvik
