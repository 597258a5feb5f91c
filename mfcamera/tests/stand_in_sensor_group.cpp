// A stand-in mfsensorgroup.dll, built for the tests only: Wine has none, and Windows'
// own would register a real camera. Its functions and the objects they hand out append
// one line per call, with the parameters, to the file HALVIK_TEST_SENSOR_GROUP_LOG names.
// HALVIK_TEST_SENSOR_GROUP_FAIL names one call (MFCreateVirtualCamera, Start, Remove)
// that answers E_ACCESSDENIED, as Windows does for a camera DLL it may not read.
#include <windows.h>
#include <mfapi.h>
#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/win/owners.h"
#include "mfcamera/source/forwarded_attributes.h"
#include "mfcamera/source/sensor_group_api.h"

namespace halvik::mfcamera {
namespace {

// Fakes virtual camera registration and sensor profiles. The three exported functions at the end
// create a camera, a profile and a profile collection, and hand each out holding one reference
// that the caller must release. StandIn supplies counting and interface lookup for all three
// classes. Text passes through Utf8 or GuidText into Record, while Answer picks the result of the
// calls that can be told to fail. Both read their environment variable afresh on each call, so a
// test can change the log or the failing call between two calls.
std::string Utf8(const wchar_t* text) {
  if (!text) return "(null)";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string GuidText(const GUID& guid) {
  // A GUID in registry form takes 38 characters with its braces and hyphens, plus the terminator,
  // so 40 is enough.
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return Utf8(text);
}

void Record(const std::string& line) {
  char path[MAX_PATH] = {};
  // With no log path set, calls still work and just leave no trace.
  if (GetEnvironmentVariableA("HALVIK_TEST_SENSOR_GROUP_LOG", path, sizeof path) == 0) return;
  // Opening in append mode and closing after each line keeps earlier lines and gets each one out
  // of the stdio buffer at once, so a test can read the log while the objects still live. If the
  // file can't be opened, the line is dropped.
  if (FILE* file = std::fopen(path, "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

HRESULT Answer(const char* call) {
  char failing[64] = {};
  GetEnvironmentVariableA("HALVIK_TEST_SENSOR_GROUP_FAIL", failing, sizeof failing);
  // The whole name must match, case included: "Start" fails Start alone. When the variable is
  // unset the buffer stays zeroed and matches no call.
  return std::string(failing) == call ? E_ACCESSDENIED : S_OK;
}

// Reference counting and IUnknown for the stand-in objects, which answer only their
// own interface.
template <typename Interface>
class StandIn : public Interface {
 public:
  // The extra arguments go to the base class: VirtualCamera passes its attribute store this way,
  // the profile classes pass nothing.
  template <typename... BaseArguments>
  explicit StandIn(const GUID& iid, BaseArguments&&... arguments)
      : Interface(std::forward<BaseArguments>(arguments)...), iid_(iid) {}
  // Must be virtual because Release deletes through StandIn; the derived destructor writes the
  // camera's last log line and frees the collection's profiles.
  virtual ~StandIn() = default;
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    // VirtualCamera passes GUID_NULL as its own id, so in practice it answers to IUnknown alone.
    if (iid != IID_IUnknown && iid != iid_) return E_NOINTERFACE;
    *result = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is copied to a local because refs_ no longer exists once the object has deleted
    // itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  GUID iid_;
  // Starts at one for the creator, which is why the exported functions return a plain new without
  // calling AddRef.
  std::atomic<ULONG> refs_{1};
};

// The camera's settings live in one of the platform's attribute stores; the
// registration calls are recorded.
class VirtualCamera final : public StandIn<ForwardedAttributes<IVirtualCamera>> {
 public:
  explicit VirtualCamera(ComPtr<IMFAttributes> store) : StandIn(GUID_NULL, std::move(store)) {}
  // Runs when the last reference goes, so a log without this line shows that someone still holds
  // the camera.
  ~VirtualCamera() override { Record("camera released"); }

  STDMETHODIMP AddDeviceSourceInfo(LPCWSTR info) override { return Note("AddDeviceSourceInfo " + Utf8(info)); }
  STDMETHODIMP AddProperty(const void*, ULONG, const BYTE*, ULONG) override { return Note("AddProperty"); }
  STDMETHODIMP AddRegistryEntry(LPCWSTR name, LPCWSTR, DWORD, const BYTE*, ULONG) override {
    return Note("AddRegistryEntry " + Utf8(name));
  }
  // Logs only whether a callback was given. The callback is never invoked; the outcome is the
  // return value alone.
  STDMETHODIMP Start(IMFAsyncCallback* callback) override {
    Record(std::string("Start callback=") + (callback ? "set" : "null"));
    return Answer("Start");
  }
  STDMETHODIMP Stop() override { return Note("Stop"); }
  STDMETHODIMP Remove() override {
    Record("Remove");
    return Answer("Remove");
  }
  STDMETHODIMP GetMediaSource(IMFMediaSource**) override { return Note("GetMediaSource", E_NOTIMPL); }
  STDMETHODIMP SendCameraProperty(REFGUID, ULONG, ULONG, void*, ULONG, void*, ULONG, ULONG*) override {
    return Note("SendCameraProperty", E_NOTIMPL);
  }
  STDMETHODIMP CreateSyncEvent(REFGUID, ULONG, ULONG, HANDLE, IUnknown**) override {
    return Note("CreateSyncEvent", E_NOTIMPL);
  }
  STDMETHODIMP CreateSyncSemaphore(REFGUID, ULONG, ULONG, HANDLE, LONG, IUnknown**) override {
    return Note("CreateSyncSemaphore", E_NOTIMPL);
  }
  STDMETHODIMP Shutdown() override { return Note("Shutdown"); }


 private:
  // Logs a call whose result is fixed. Start and Remove don't use it, since their result comes
  // from Answer.
  static HRESULT Note(const std::string& line, HRESULT hr = S_OK) {
    Record(line);
    return hr;
  }
};

class SensorProfile final : public StandIn<ISensorProfile> {
 public:
  explicit SensorProfile(const SensorProfileId& id) : StandIn(kIidSensorProfile), id_(id) {}
  STDMETHODIMP GetProfileId(SensorProfileId* id) override {
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
  }
  STDMETHODIMP AddProfileFilter(UINT32 streamId, LPCWSTR filterSet) override {
    Record("AddProfileFilter stream=" + std::to_string(streamId) + " filter=" + Utf8(filterSet));
    return S_OK;
  }
  // Accepts each media type without logging the question, and tolerates a null result pointer.
  STDMETHODIMP IsMediaTypeSupported(UINT32, IMFMediaType*, BOOL* supported) override {
    if (supported) *supported = TRUE;
    return S_OK;
  }
  STDMETHODIMP AddBlockedControl(LPCWSTR control) override {
    Record("AddBlockedControl " + Utf8(control));
    return S_OK;
  }

 private:
  SensorProfileId id_;
};

class SensorProfileCollection final : public StandIn<ISensorProfileCollection> {
 public:
  SensorProfileCollection() : StandIn(kIidSensorProfileCollection) {}
  STDMETHODIMP_(DWORD) GetProfileCount() override { return static_cast<DWORD>(profiles_.size()); }
  STDMETHODIMP GetProfile(DWORD index, ISensorProfile** profile) override {
    if (!profile) return E_POINTER;
    *profile = nullptr;
    // Valid indexes run from 0 to the count minus one; past that the caller gets E_INVALIDARG and
    // a null profile. Otherwise a temporary ComPtr copy is detached into the result, so the caller
    // owns a reference apart from the one the collection keeps.
    if (index >= profiles_.size()) return E_INVALIDARG;
    *profile = ComPtr<ISensorProfile>(profiles_[index]).Detach();
    return S_OK;
  }
  STDMETHODIMP AddProfile(ISensorProfile* profile) override {
    if (!profile) return E_POINTER;
    // The id is read back through the interface, so the log shows what the profile itself reports.
    // It starts zeroed because the result of GetProfileId is not checked.
    SensorProfileId id{};
    profile->GetProfileId(&id);
    Record("AddProfile type=" + GuidText(id.type) + " index=" + std::to_string(id.index));
    profiles_.emplace_back(profile);
    return S_OK;
  }
  STDMETHODIMP FindProfile(SensorProfileId*, ISensorProfile**) override { return E_NOTIMPL; }
  STDMETHODIMP_(void) RemoveProfileByIndex(DWORD) override {}
  STDMETHODIMP_(void) RemoveProfile(SensorProfileId*) override {}

 private:
  std::vector<ComPtr<ISensorProfile>> profiles_;
};

}  // namespace
}  // namespace halvik::mfcamera

using namespace halvik::mfcamera;

extern "C" {

HRESULT WINAPI MFCreateVirtualCamera(VirtualCameraType type, VirtualCameraLifetime lifetime,
                                     VirtualCameraAccess access, LPCWSTR friendlyName, LPCWSTR sourceId,
                                     const GUID* categories, ULONG categoryCount, IVirtualCamera** camera) {
  std::string line = "MFCreateVirtualCamera type=" + std::to_string(static_cast<int>(type)) +
                     " lifetime=" + std::to_string(static_cast<int>(lifetime)) +
                     " access=" + std::to_string(static_cast<int>(access)) + " name=" + Utf8(friendlyName) +
                     " source=" + Utf8(sourceId) + " categories=" + std::to_string(categoryCount);
  // A null category list is skipped although its count is still logged: null with a count of 2
  // gives "categories=2" and no ids after it.
  for (ULONG i = 0; categories && i < categoryCount; ++i) line += " " + GuidText(categories[i]);
  // Logged before the pointer check and the forced failure, so refused attempts show up in the log
  // too.
  Record(line);
  if (!camera) return E_POINTER;
  *camera = nullptr;
  // Comes after the output is nulled, so a forced failure leaves the caller with a null camera,
  // not a stale pointer.
  const HRESULT hr = Answer("MFCreateVirtualCamera");
  if (FAILED(hr)) return hr;
  halvik::ComPtr<IMFAttributes> store;
  // The 4 is only the initial capacity; the store grows when more attributes are set.
  const HRESULT made = MFCreateAttributes(store.Put(), 4);
  if (FAILED(made)) return made;
  *camera = new VirtualCamera(std::move(store));
  return S_OK;
}

// The constraints text is only logged. The profile keeps the type and index, with 0 as the last
// field of its id, and AddProfile later logs that same type and index.
HRESULT WINAPI MFCreateSensorProfile(REFGUID type, UINT32 index, LPCWSTR constraints, ISensorProfile** profile) {
  Record("MFCreateSensorProfile type=" + GuidText(type) + " index=" + std::to_string(index) +
         " constraints=" + Utf8(constraints));
  if (!profile) return E_POINTER;
  *profile = new SensorProfile(SensorProfileId{type, index, 0});
  return S_OK;
}

// The collection starts empty and is filled through AddProfile. Like MFCreateSensorProfile it
// doesn't consult Answer, so the failure variable has no effect here.
HRESULT WINAPI MFCreateSensorProfileCollection(ISensorProfileCollection** collection) {
  Record("MFCreateSensorProfileCollection");
  if (!collection) return E_POINTER;
  *collection = new SensorProfileCollection();
  return S_OK;
}

}  // extern "C"
