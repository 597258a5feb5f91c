// The seam between Ivrel's logic and the system: every SetupAPI step, the opening and
// closing of the device and the property requests go through this interface. The shipped
// library uses CWin32DeviceSystem, which calls the real functions one to one; tests put a
// stand-in device behind it to see each request and to play devices that do not exist here.
#pragma once

// clang-format off
#include <windows.h>
#include <winioctl.h>
#include <setupapi.h>
// clang-format on

namespace halvik {

class IDeviceSystem {
 public:
  virtual ~IDeviceSystem() = default;

  // SetupDiGetClassDevsW(&category, nullptr, nullptr, flags); INVALID_HANDLE_VALUE on failure.
  virtual HDEVINFO GetClassDevs(const GUID& category, DWORD flags) = 0;
  // SetupDiEnumDeviceInterfaces(set, nullptr, &category, index, iface).
  virtual bool EnumDeviceInterfaces(HDEVINFO set, const GUID& category, DWORD index,
                                    SP_DEVICE_INTERFACE_DATA* iface) = 0;
  // SetupDiGetDeviceInterfaceDetailW.
  virtual bool GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* iface,
                                        SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                        DWORD* requiredSize, SP_DEVINFO_DATA* device) = 0;
  // SetupDiGetDeviceRegistryPropertyW(set, device, property, nullptr, buffer, size, nullptr).
  virtual bool GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, BYTE* buffer,
                                         DWORD bufferSize) = 0;
  // SetupDiDestroyDeviceInfoList.
  virtual bool DestroyDeviceInfoList(HDEVINFO set) = 0;

  // CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr).
  virtual HANDLE OpenDevice(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                            DWORD attributes) = 0;
  // DeviceIoControl without an overlapped structure.
  virtual bool IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                         DWORD* returned) = 0;
  // CloseHandle.
  virtual bool CloseDevice(HANDLE device) = 0;

  // GetLastError, read right after the call that failed.
  virtual DWORD LastError() = 0;
};

}  // namespace halvik
