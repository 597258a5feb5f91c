// The real system behind the seam: each method is the one system function it names.
// It holds no state, so the library can make one on the stack for every call.
#pragma once

#include "drivercam/device_system.h"

namespace halvik {

class CWin32DeviceSystem final : public IDeviceSystem {
 public:
  HDEVINFO GetClassDevs(const GUID& category, DWORD flags) override;
  bool EnumDeviceInterfaces(HDEVINFO set, const GUID& category, DWORD index,
                            SP_DEVICE_INTERFACE_DATA* iface) override;
  bool GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* iface,
                                SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                DWORD* requiredSize, SP_DEVINFO_DATA* device) override;
  bool GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property, BYTE* buffer,
                                 DWORD bufferSize) override;
  bool DestroyDeviceInfoList(HDEVINFO set) override;
  HANDLE OpenDevice(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                    DWORD attributes) override;
  bool IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                 DWORD* returned) override;
  bool CloseDevice(HANDLE device) override;
  DWORD LastError() override;
};

}  // namespace halvik
