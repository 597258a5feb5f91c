/*
 * Plays the device search, open, control and close calls from scripted data, logging the calls and
 * recording misuse in breaches. GetClassDevs makes the set live, and the search calls need it so
 * until DestroyDeviceInfoList ends it. An interface's index travels from the enumeration through
 * the interface data into the device data, where the service request picks it up, so the calls
 * only work in that order. IoControl stands apart and takes its answers from the front of the
 * reply queue.
 */
#include "drivercam/tests/fake_device_system.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace halvik::test {
namespace {

// Detail sizes are counted from this offset, since sizeof would also include the one-character
// array and any padding.
constexpr DWORD kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);

bool AllZero(const BYTE* bytes, std::size_t size) {
  return std::all_of(bytes, bytes + size, [](BYTE b) { return b == 0; });
}

// The index of an interface travels in the fields the system keeps for itself.
DWORD IndexOf(const SP_DEVICE_INTERFACE_DATA* iface) { return static_cast<DWORD>(iface->Reserved) - 1; }

}  // namespace

bool CFakeDeviceSystem::CheckSet(HDEVINFO set, const char* call) {
  if (set == kSet && setLive_) return true;
  breaches.push_back(std::string(call) + ": not a live device-information set");
  return false;
}

const FakeInterface* CFakeDeviceSystem::FromData(const SP_DEVICE_INTERFACE_DATA* iface, const char* call) {
  // Reserved holds the index plus one, so 0 marks data that was zeroed but not enumerated.
  if (!iface || iface->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || iface->Reserved == 0 ||
      IndexOf(iface) >= interfaces.size()) {
    breaches.push_back(std::string(call) + ": not an interface this set enumerated");
    return nullptr;
  }
  return &interfaces[IndexOf(iface)];
}

HDEVINFO CFakeDeviceSystem::GetClassDevs(const GUID& category, DWORD flags) {
  calls.push_back("GetClassDevs");
  classDevsCategory = category;
  classDevsFlags = flags;
  // The set stays dead on this path, so a later call with the returned handle is a breach.
  if (classDevsFail) {
    lastError_ = ERROR_INVALID_PARAMETER;
    return INVALID_HANDLE_VALUE;
  }
  setLive_ = true;
  return kSet;
}

bool CFakeDeviceSystem::EnumDeviceInterfaces(HDEVINFO set, const GUID& category, DWORD index,
                                             SP_DEVICE_INTERFACE_DATA* iface) {
  // Logged before the checks, so a rejected enumeration still appears in the calls. The detail and
  // service requests are logged after theirs.
  calls.push_back("Enum " + std::to_string(index));
  if (!CheckSet(set, "Enum")) return Fail(ERROR_INVALID_HANDLE);
  if (!IsEqualGUID(category, classDevsCategory)) breaches.push_back("Enum: another category than the set's");
  if (!iface || iface->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    breaches.push_back("Enum: interface data without its size");
    return Fail(ERROR_INVALID_USER_BUFFER);
  }
  if (index >= interfaces.size()) return Fail(ERROR_NO_MORE_ITEMS);
  iface->InterfaceClassGuid = category;
  iface->Flags = SPINT_ACTIVE;
  iface->Reserved = index + 1;
  return true;
}

bool CFakeDeviceSystem::GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* iface,
                                                 SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                                 DWORD* requiredSize, SP_DEVINFO_DATA* device) {
  if (!CheckSet(set, "Detail")) return Fail(ERROR_INVALID_HANDLE);
  const FakeInterface* fake = FromData(iface, "Detail");
  if (!fake) return Fail(ERROR_INVALID_PARAMETER);
  const std::string index = std::to_string(IndexOf(iface));
  const std::size_t pathChars = fake->path.size() + (fake->pathUnterminated ? 0 : 1);
  // A path of 10 characters and its terminator needs 4 + 11 * 2 = 26 bytes.
  const DWORD required = static_cast<DWORD>(kPathOffset + pathChars * sizeof(wchar_t));

  if (device) {
    if (device->cbSize != sizeof(SP_DEVINFO_DATA)) {
      breaches.push_back("Detail: device data without its size");
      return Fail(ERROR_INVALID_USER_BUFFER);
    }
    // Filled in before the size request returns its failure, because the caller goes on to read
    // the service name with this device data.
    device->DevInst = IndexOf(iface) + 1;
  }

  if (!detail) {
    calls.push_back("DetailSize " + index);
    if (detailSize != 0) breaches.push_back("DetailSize: a size without a buffer");
    if (!device) breaches.push_back("DetailSize: the device's information was not asked for");
    // kNeedsBuffer is the normal answer, a failure that carries the size. kSucceeds and
    // kOtherError leave the caller's size as it was.
    switch (fake->sizeQuery) {
      case FakeInterface::SizeQuery::kSucceeds:
        return true;
      case FakeInterface::SizeQuery::kOtherError:
        return Fail(ERROR_INVALID_PARAMETER);
      case FakeInterface::SizeQuery::kZeroSize:
        if (requiredSize) *requiredSize = 0;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
      case FakeInterface::SizeQuery::kNeedsBuffer:
        // A reportedSize of 0 means the true size is given.
        if (requiredSize) *requiredSize = fake->reportedSize ? fake->reportedSize : required;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
  }

  calls.push_back("Detail " + index);
  // Comes before the size field is read, as a smaller buffer might not hold it. It is no breach,
  // because a test can cause it through reportedSize.
  if (detailSize < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    breaches.push_back("Detail: size field " + std::to_string(detail->cbSize));
    return Fail(ERROR_INVALID_USER_BUFFER);
  }
  // Leaves out the size field, which the caller has just set. The check above keeps the
  // subtraction from going below 0.
  if (!AllZero(reinterpret_cast<const BYTE*>(detail) + sizeof detail->cbSize,
               detailSize - sizeof detail->cbSize))
    breaches.push_back("Detail: buffer not zeroed");
  // Placed after the checks, so wrong use is recorded for a failing interface too.
  if (fake->detailFails) return Fail(ERROR_GEN_FAILURE);
  if (detailSize < required) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(detail->DevicePath, fake->path.data(), fake->path.size() * sizeof(wchar_t));
  if (!fake->pathUnterminated) detail->DevicePath[fake->path.size()] = L'\0';
  if (requiredSize) *requiredSize = required;
  return true;
}

bool CFakeDeviceSystem::GetDeviceRegistryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                                                  BYTE* buffer, DWORD bufferSize) {
  if (!CheckSet(set, "Service")) return Fail(ERROR_INVALID_HANDLE);
  if (!device || device->cbSize != sizeof(SP_DEVINFO_DATA) || device->DevInst == 0 ||
      device->DevInst > interfaces.size()) {
    breaches.push_back("Service: device information not from the detail request");
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const DWORD index = device->DevInst - 1;
  calls.push_back("Service " + std::to_string(index));
  if (property != SPDRP_SERVICE) breaches.push_back("Service: property " + std::to_string(property));
  if (bufferSize != 260) breaches.push_back("Service: buffer of " + std::to_string(bufferSize) + " bytes");
  // The name may be delivered without a terminator, so leftovers in the buffer could be taken for
  // part of it.
  if (!buffer || !AllZero(buffer, bufferSize)) breaches.push_back("Service: buffer not zeroed");
  const FakeInterface& fake = interfaces[index];
  if (fake.serviceFails) return Fail(ERROR_INVALID_DATA);

  std::vector<BYTE> bytes = fake.serviceBytes;
  // Without raw bytes the service string is used, and the added 1 includes its terminator.
  if (bytes.empty()) {
    const auto* first = reinterpret_cast<const BYTE*>(fake.service.c_str());
    bytes.assign(first, first + (fake.service.size() + 1) * sizeof(wchar_t));
  }
  if (bytes.size() > bufferSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, bytes.data(), bytes.size());
  return true;
}

bool CFakeDeviceSystem::DestroyDeviceInfoList(HDEVINFO set) {
  calls.push_back("Destroy");
  if (!CheckSet(set, "Destroy")) return Fail(ERROR_INVALID_HANDLE);
  // The set is dead and counted even if destroyFails is set, so trying again is a breach.
  setLive_ = false;
  ++setsDestroyed;
  return destroyFails ? Fail(ERROR_INVALID_HANDLE) : true;
}

HANDLE CFakeDeviceSystem::OpenDevice(const wchar_t* path, DWORD access, DWORD share, DWORD disposition,
                                     DWORD attributes) {
  calls.push_back("Open");
  // A null path is logged as text, since a string must not be built from null.
  opens.push_back({path ? path : L"(null)", access, share, disposition, attributes});
  if (openResult == INVALID_HANDLE_VALUE) lastError_ = ERROR_FILE_NOT_FOUND;
  return openResult;
}

bool CFakeDeviceSystem::IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                                  DWORD* returned) {
  calls.push_back("IoControl");
  // The contents of both buffers are copied before the reply overwrites the output, while the
  // output pointer is kept to show that a frame was passed in place.
  IoRequest request{device, code, {}, out, outSize, {}};
  if (in)
    request.in.assign(static_cast<const std::uint8_t*>(in), static_cast<const std::uint8_t*>(in) + inSize);
  if (out)
    request.outOnEntry.assign(static_cast<const std::uint8_t*>(out),
                              static_cast<const std::uint8_t*>(out) + outSize);
  requests.push_back(std::move(request));
  if (!returned) breaches.push_back("IoControl: no count of returned bytes without an overlapped structure");

  IoReply reply;
  if (!replies.empty()) {
    reply = std::move(replies.front());
    replies.pop_front();
  }
  // Copies no more than the caller's buffer holds; a shorter fill leaves the remaining bytes
  // alone.
  if (out) std::memcpy(out, reply.fill.data(), std::min<std::size_t>(reply.fill.size(), outSize));
  // A scripted count wins even if it disagrees with the bytes written. Otherwise success reports
  // the full buffer and failure 0.
  if (returned) *returned = reply.returned.value_or(reply.ok ? outSize : 0);
  return reply.ok ? true : Fail(reply.error);
}

bool CFakeDeviceSystem::CloseDevice(HANDLE device) {
  calls.push_back("Close");
  // Recorded before the outcome is decided, so failed closes are listed as well.
  closes.push_back(device);
  return closeFails ? Fail(closeError) : true;
}

}  // namespace halvik::test
