// A stand-in for the system behind Ivrel's seam: capture interfaces described by the test,
// a device that answers property requests as the test scripts them, and a record of every
// call and request. It also checks the rules the real functions impose on their callers
// (structure sizes, zeroed buffers, a set used only while it lives) and notes each breach.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "drivercam/device_system.h"

namespace halvik::test {

// One present capture interface.
struct FakeInterface {
  std::wstring service = L"Quorvex";  // the service name of its device
  std::wstring path;                  // its device path
  // How the detail request without a buffer answers.
  enum class SizeQuery {
    kNeedsBuffer,
    kSucceeds,
    kOtherError,
    kZeroSize
  } sizeQuery = SizeQuery::kNeedsBuffer;
  DWORD reportedSize = 0;          // when non-zero, the size that request reports
  bool serviceFails = false;       // the service name cannot be read
  bool detailFails = false;        // the detail request with the buffer fails
  bool pathUnterminated = false;   // the detail holds the path without its terminator
  std::vector<BYTE> serviceBytes;  // when set, the exact bytes of the service name property
};

// One DeviceIoControl as the library made it.
struct IoRequest {
  HANDLE device;
  DWORD code;
  std::vector<std::uint8_t> in;
  void* out;
  DWORD outSize;
  std::vector<std::uint8_t> outOnEntry;  // the output buffer when the request was made
};

// The device's answer to one request.
struct IoReply {
  bool ok = true;
  DWORD error = 0;                 // the last error when it fails
  std::vector<std::uint8_t> fill;  // written to the start of the output buffer
  std::optional<DWORD> returned;   // bytes reported; by default the whole buffer on success, 0 on failure
};

class CFakeDeviceSystem final : public IDeviceSystem {
 public:
  static inline const HDEVINFO kSet = reinterpret_cast<HDEVINFO>(static_cast<std::uintptr_t>(0x5E7));
  static inline const HANDLE kDevice = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0xD1CE));

  // What the system shows.
  std::vector<FakeInterface> interfaces;
  bool classDevsFail = false;
  bool destroyFails = false;
  HANDLE openResult = kDevice;
  bool closeFails = false;
  DWORD closeError = ERROR_INVALID_HANDLE;
  std::deque<IoReply> replies;  // one per request; a default reply when none is left

  // What the library did.
  std::vector<std::string> calls;
  std::vector<std::string> breaches;
  GUID classDevsCategory{};
  DWORD classDevsFlags = 0;
  int setsDestroyed = 0;
  struct OpenCall {
    std::wstring path;
    DWORD access, share, disposition, attributes;
  };
  std::vector<OpenCall> opens;
  std::vector<IoRequest> requests;
  std::vector<HANDLE> closes;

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
  DWORD LastError() override { return lastError_; }

 private:
  bool CheckSet(HDEVINFO set, const char* call);
  // The interface an SP_DEVICE_INTERFACE_DATA of ours stands for, or null.
  const FakeInterface* FromData(const SP_DEVICE_INTERFACE_DATA* iface, const char* call);
  bool Fail(DWORD error) {
    lastError_ = error;
    return false;
  }

  DWORD lastError_ = 0;
  bool setLive_ = false;
};

}  // namespace halvik::test
