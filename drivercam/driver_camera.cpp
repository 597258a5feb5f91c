#include "drivercam/driver_camera.h"

// clang-format off
#include <ks.h>
#include <ksmedia.h>
// clang-format on

#include <cstring>
#include <cwchar>

#include "drivercam/ks_request.h"

namespace halvik {

// The platform-free request code must agree with the platform's own definitions.
static_assert(kIoctlKsProperty == IOCTL_KS_PROPERTY);
static_assert(kPropertyTypeGet == KSPROPERTY_TYPE_GET && kPropertyTypeSet == KSPROPERTY_TYPE_SET);
static_assert(kPropertyHeaderSize == sizeof(KSPROPERTY));
static_assert(kVideoDataRangeSize == sizeof(KS_DATARANGE_VIDEO));
static_assert(range_offset::kMaxCroppingWidth == offsetof(KS_DATARANGE_VIDEO, ConfigCaps.MaxCroppingSize.cx));
static_assert(range_offset::kMaxCroppingHeight ==
              offsetof(KS_DATARANGE_VIDEO, ConfigCaps.MaxCroppingSize.cy));
static_assert(range_offset::kMaxOutputWidth == offsetof(KS_DATARANGE_VIDEO, ConfigCaps.MaxOutputSize.cx));
static_assert(range_offset::kMaxOutputHeight == offsetof(KS_DATARANGE_VIDEO, ConfigCaps.MaxOutputSize.cy));
static_assert(range_offset::kMaxBitsPerSecond == offsetof(KS_DATARANGE_VIDEO, ConfigCaps.MaxBitsPerSecond));
static_assert(range_offset::kBitRate == offsetof(KS_DATARANGE_VIDEO, VideoInfoHeader.dwBitRate));
static_assert(range_offset::kAvgTimePerFrame ==
              offsetof(KS_DATARANGE_VIDEO, VideoInfoHeader.AvgTimePerFrame));
static_assert(range_offset::kWidth == offsetof(KS_DATARANGE_VIDEO, VideoInfoHeader.bmiHeader.biWidth));
static_assert(range_offset::kHeight == offsetof(KS_DATARANGE_VIDEO, VideoInfoHeader.bmiHeader.biHeight));
static_assert(range_offset::kSizeImage ==
              offsetof(KS_DATARANGE_VIDEO, VideoInfoHeader.bmiHeader.biSizeImage));
static_assert(kHrOk == S_OK && kHrFalse == S_FALSE && kHrFail == E_FAIL && kHrPointer == E_POINTER &&
              kHrInvalidArg == E_INVALIDARG && kHrHandle == E_HANDLE);
// The fixed part of the interface detail is 6 bytes on 32-bit Windows (packed), 8 on 64-bit.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == (sizeof(void*) == 4 ? 6 : 8));

namespace {

constexpr DWORD kDevicePathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
constexpr DWORD kDetailFixedSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);

// Destroys the device-information set on every exit of the search; the successful exit
// destroys it itself, because its result is the search's result.
class CDeviceInfoSet {
 public:
  CDeviceInfoSet(IDeviceSystem& system, HDEVINFO set) : system_(system), set_(set) {}
  ~CDeviceInfoSet() {
    if (set_ != INVALID_HANDLE_VALUE) system_.DestroyDeviceInfoList(set_);
  }
  CDeviceInfoSet(const CDeviceInfoSet&) = delete;
  CDeviceInfoSet& operator=(const CDeviceInfoSet&) = delete;

  HDEVINFO Get() const { return set_; }
  bool Destroy() {
    const HDEVINFO set = set_;
    set_ = INVALID_HANDLE_VALUE;
    return system_.DestroyDeviceInfoList(set);
  }

 private:
  IDeviceSystem& system_;
  HDEVINFO set_;
};

// Exactly "Quorvex" and its terminator; a name that fills the whole buffer without one is
// not read past its end.
bool IsDriverService(const BYTE (&name)[kServiceNameBytes]) {
  static_assert(sizeof kDriverServiceName <= kServiceNameBytes);
  return std::memcmp(name, kDriverServiceName, sizeof kDriverServiceName) == 0;
}

// The largest detail whose path fits the caller's buffer: the fixed part, 260 characters
// and the terminator.
constexpr DWORD kLargestDetail = kDevicePathOffset + kDevicePathChars * sizeof(wchar_t);

// Reads the detail of the matching interface into a zeroed buffer and copies its path. A
// detail larger than kLargestDetail holds a path too long for the caller: refused unread,
// so no size a system reports leads to a large allocation. The buffer is never smaller
// than the fixed part, so setting the size field cannot overrun it even when the reported
// size is smaller.
bool CopyDevicePath(IDeviceSystem& system, HDEVINFO set, SP_DEVICE_INTERFACE_DATA* iface, DWORD needed,
                    wchar_t (&path)[kDevicePathChars]) {
  if (needed > kLargestDetail) return false;
  DWORD storage[kLargestDetail / sizeof(DWORD) + 1] = {};  // DWORDs keep the structure's alignment
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage);
  detail->cbSize = kDetailFixedSize;
  if (!system.GetDeviceInterfaceDetail(set, iface, detail, needed, nullptr, nullptr)) return false;

  // The path is read only within the bytes the system filled, terminated or not.
  const std::size_t available =
      needed > kDevicePathOffset ? (needed - kDevicePathOffset) / sizeof(wchar_t) : 0;
  const std::size_t length = wcsnlen(detail->DevicePath, available);
  if (length >= kDevicePathChars) return false;
  std::wmemcpy(path, detail->DevicePath, length);
  path[length] = L'\0';
  return true;
}

bool IsUsableHandle(HANDLE device) { return device != nullptr && device != INVALID_HANDLE_VALUE; }

HRESULT ErrorResult(IDeviceSystem& system) { return HResultFromLastError(system.LastError()); }

}  // namespace

bool FindDevicePath(IDeviceSystem& system, wchar_t (&path)[kDevicePathChars]) {
  CDeviceInfoSet set(system, system.GetClassDevs(KSCATEGORY_CAPTURE, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (set.Get() == INVALID_HANDLE_VALUE) return false;

  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof iface;
    if (!system.EnumDeviceInterfaces(set.Get(), KSCATEGORY_CAPTURE, index, &iface)) return false;

    // Without a buffer the call must fail for want of one, and say how much it needs.
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    DWORD needed = 0;
    if (system.GetDeviceInterfaceDetail(set.Get(), &iface, nullptr, 0, &needed, &device) ||
        system.LastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
      return false;

    BYTE service[kServiceNameBytes] = {};
    if (!system.GetDeviceRegistryProperty(set.Get(), &device, SPDRP_SERVICE, service, sizeof service))
      return false;
    if (!IsDriverService(service)) continue;

    if (!CopyDevicePath(system, set.Get(), &iface, needed, path)) return false;
    return set.Destroy();
  }
}

HANDLE OpenDriverCamera(IDeviceSystem& system) {
  wchar_t path[kDevicePathChars] = {};
  if (!FindDevicePath(system, path)) return nullptr;
  const HANDLE device = system.OpenDevice(path, GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
  return device == INVALID_HANDLE_VALUE ? nullptr : device;
}

HRESULT CloseDriverCamera(IDeviceSystem& system, HANDLE device) {
  if (!device) return S_FALSE;
  // Never a handle of ours, and CloseHandle would take it for the current process.
  if (device == INVALID_HANDLE_VALUE) return E_HANDLE;
  return system.CloseDevice(device) ? S_OK : ErrorResult(system);
}

HRESULT SetDriverCameraFormat(IDeviceSystem& system, HANDLE device, const DriverCamFormat* format) {
  if (!IsUsableHandle(device)) return E_HANDLE;
  if (!format) return E_POINTER;
  if (format->fps <= 0) return E_INVALIDARG;

  VideoDataRange range{};
  PropertyHeader get = BuildPropertyHeader(kPropertyFormat, kPropertyTypeGet);
  DWORD returned = 0;
  if (!system.IoControl(device, IOCTL_KS_PROPERTY, get.data(), get.size(), range.data(), range.size(),
                        &returned)) {
    // A failure that leaves no error goes on with the buffer as it is.
    if (const DWORD error = system.LastError(); error != 0) return HResultFromLastError(error);
  } else if (returned != range.size()) {
    return E_FAIL;
  }

  ApplyFormat(range, *format);
  PropertyHeader set = BuildPropertyHeader(kPropertyFormat, kPropertyTypeSet);
  if (!system.IoControl(device, IOCTL_KS_PROPERTY, set.data(), set.size(), range.data(), range.size(),
                        &returned))
    return ErrorResult(system);  // S_OK when the failure left no error
  return S_OK;
}

HRESULT SetDriverCameraData(IDeviceSystem& system, HANDLE device, const void* info, void* data, DWORD size) {
  if (!IsUsableHandle(device)) return E_HANDLE;
  if (!info || !data) return E_POINTER;

  FrameRequest request = BuildFrameRequest(
      std::span<const std::uint8_t, kFrameInfoSize>(static_cast<const std::uint8_t*>(info), kFrameInfoSize));
  DWORD returned = 0;
  if (!system.IoControl(device, IOCTL_KS_PROPERTY, request.data(), request.size(), data, size, &returned))
    return ErrorResult(system);
  return S_OK;
}

}  // namespace halvik
