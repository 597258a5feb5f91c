/*
 * Passes each call straight to one SetupAPI or Win32 function and turns BOOL results into bool. A
 * device search goes from GetClassDevs through EnumDeviceInterfaces to GetDeviceInterfaceDetail,
 * and DestroyDeviceInfoList releases the set. LastError reads the calling thread's error code, so
 * it must follow a failed call before another system call replaces it.
 */
#include "drivercam/win32_device_system.h"

namespace halvik {

HDEVINFO CWin32DeviceSystem::GetClassDevs(const GUID& category, DWORD flags) {
  // Failure is INVALID_HANDLE_VALUE, not null.
  return SetupDiGetClassDevsW(&category, nullptr, nullptr, flags);
}

bool CWin32DeviceSystem::EnumDeviceInterfaces(HDEVINFO set, const GUID& category, DWORD index,
                                              SP_DEVICE_INTERFACE_DATA* iface) {
  // False is also the normal end of the list, with ERROR_NO_MORE_ITEMS as the last error.
  return SetupDiEnumDeviceInterfaces(set, nullptr, &category, index, iface) != FALSE;
}

bool CWin32DeviceSystem::GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* iface,
                                                  SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                                  DWORD* requiredSize, SP_DEVINFO_DATA* device) {
  // A sizing call with null detail and size 0 returns false with ERROR_INSUFFICIENT_BUFFER, yet
  // fills requiredSize.
  return SetupDiGetDeviceInterfaceDetailW(set, iface, detail, detailSize, requiredSize, device) != FALSE;
}

bool CWin32DeviceSystem::GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                                   BYTE* buffer, DWORD bufferSize) {
  return SetupDiGetDeviceRegistryPropertyW(set, device, property, nullptr, buffer, bufferSize, nullptr) !=
         FALSE;
}

bool CWin32DeviceSystem::DestroyDeviceInfoList(HDEVINFO set) {
  return SetupDiDestroyDeviceInfoList(set) != FALSE;
}

HANDLE CWin32DeviceSystem::OpenDevice(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                                      DWORD attributes) {
  return CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr);
}

bool CWin32DeviceSystem::IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                                   DWORD outSize, DWORD* returned) {
  // With no OVERLAPPED given, returned must not be null.
  return DeviceIoControl(device, code, in, inSize, out, outSize, returned, nullptr) != FALSE;
}

bool CWin32DeviceSystem::CloseDevice(HANDLE device) { return CloseHandle(device) != FALSE; }

DWORD CWin32DeviceSystem::LastError() { return GetLastError(); }

}  // namespace halvik
