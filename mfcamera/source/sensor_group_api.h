// What we use of mfsensorgroup.dll, which mingw has no declarations for: the software
// camera of Windows 11 (MFCreateVirtualCamera and the object it gives) and the sensor
// profiles a camera source lists. Written from the documented signatures, values and
// identifiers. The functions are looked up at run time (older Windows and Wine lack
// them), so only their types are declared here.
#pragma once

#include <windows.h>
#include <mfidl.h>
#include <mfobjects.h>

namespace halvik::mfcamera {

// The values of the documented enumerations passed to MFCreateVirtualCamera.
enum class VirtualCameraType : int { kSoftwareCameraSource = 0 };
enum class VirtualCameraLifetime : int { kSession = 0, kSystem = 1 };
enum class VirtualCameraAccess : int { kCurrentUser = 0, kAllUsers = 1 };

// The camera object: its settings (it is an attribute store) and its registration.
// Our registration program calls Start and Remove; the rest is declared to keep the
// table's layout.
struct IVirtualCamera : public IMFAttributes {
  virtual HRESULT STDMETHODCALLTYPE AddDeviceSourceInfo(LPCWSTR deviceSourceInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddProperty(const void* key, ULONG type, const BYTE* data, ULONG size) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddRegistryEntry(LPCWSTR entryName, LPCWSTR subkeyPath, DWORD regType,
                                                     const BYTE* data, ULONG size) = 0;
  virtual HRESULT STDMETHODCALLTYPE Start(IMFAsyncCallback* callback) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE Remove() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMediaSource(IMFMediaSource** source) = 0;
  virtual HRESULT STDMETHODCALLTYPE SendCameraProperty(REFGUID set, ULONG id, ULONG flags, void* payload,
                                                       ULONG payloadSize, void* data, ULONG dataSize,
                                                       ULONG* written) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateSyncEvent(REFGUID set, ULONG id, ULONG flags, HANDLE event,
                                                    IUnknown** syncObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateSyncSemaphore(REFGUID set, ULONG id, ULONG flags, HANDLE semaphore,
                                                        LONG adjustment, IUnknown** syncObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE Shutdown() = 0;
};

using CreateVirtualCameraFunction = HRESULT(WINAPI*)(VirtualCameraType type, VirtualCameraLifetime lifetime,
                                                     VirtualCameraAccess access, LPCWSTR friendlyName,
                                                     LPCWSTR sourceId, const GUID* categories, ULONG categoryCount,
                                                     IVirtualCamera** camera);

struct SensorProfileId {
  GUID type;
  UINT32 index;
  UINT32 unused;
};

struct ISensorProfile : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetProfileId(SensorProfileId* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddProfileFilter(UINT32 streamId, LPCWSTR filterSet) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsMediaTypeSupported(UINT32 streamId, IMFMediaType* type, BOOL* supported) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddBlockedControl(LPCWSTR control) = 0;
};
inline constexpr GUID kIidSensorProfile = {0x22f765d1, 0x8dab, 0x4107, {0x84, 0x6d, 0x56, 0xba, 0xf7, 0x22, 0x15, 0xe7}};

struct ISensorProfileCollection : public IUnknown {
  virtual DWORD STDMETHODCALLTYPE GetProfileCount() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProfile(DWORD index, ISensorProfile** profile) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddProfile(ISensorProfile* profile) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindProfile(SensorProfileId* id, ISensorProfile** profile) = 0;
  virtual void STDMETHODCALLTYPE RemoveProfileByIndex(DWORD index) = 0;
  virtual void STDMETHODCALLTYPE RemoveProfile(SensorProfileId* id) = 0;
};
inline constexpr GUID kIidSensorProfileCollection = {
    0xc95ea55b, 0x0187, 0x48be, {0x93, 0x53, 0x8d, 0x25, 0x07, 0x66, 0x23, 0x51}};

using CreateSensorProfileFunction = HRESULT(WINAPI*)(REFGUID type, UINT32 index, LPCWSTR constraints,
                                                     ISensorProfile** profile);
using CreateSensorProfileCollectionFunction = HRESULT(WINAPI*)(ISensorProfileCollection** collection);

// The profile every camera offers: applications that know nothing of profiles get it.
inline constexpr GUID kLegacyCameraProfile = {
    0xb4894d81, 0x62b7, 0x4eec, {0x87, 0x40, 0x80, 0x65, 0x8c, 0x4a, 0x9d, 0x3e}};
// The source attribute that holds a camera's profile collection.
inline constexpr GUID kSensorProfileCollectionAttribute = {
    0x36ebdc44, 0xb12c, 0x441b, {0x89, 0xf4, 0x08, 0xb2, 0xf4, 0x1a, 0x9c, 0xfc}};

inline constexpr wchar_t kSensorGroupLibrary[] = L"mfsensorgroup.dll";

}  // namespace halvik::mfcamera
