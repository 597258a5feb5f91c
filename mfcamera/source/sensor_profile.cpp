#include "mfcamera/source/sensor_profile.h"

#include "common/win/owners.h"
#include "mfcamera/source/sensor_group_api.h"

namespace halvik::mfcamera {
namespace {

// Any size and subtype at up to 30 frames a second on stream 0: every type we offer.
constexpr wchar_t kLegacyFilter[] = L"((RES==;FRT<=30,1;SUT==))";

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

HRESULT AddLegacyProfile(IMFAttributes* attributes, HMODULE sensorGroup) {
  if (!attributes || !sensorGroup) return E_POINTER;
  const auto createCollection =
      Lookup<CreateSensorProfileCollectionFunction>(sensorGroup, "MFCreateSensorProfileCollection");
  const auto createProfile = Lookup<CreateSensorProfileFunction>(sensorGroup, "MFCreateSensorProfile");
  if (!createCollection || !createProfile) return E_NOTIMPL;
  ComPtr<ISensorProfileCollection> collection;
  ComPtr<ISensorProfile> profile;
  HRESULT hr = createCollection(collection.Put());
  if (SUCCEEDED(hr)) hr = createProfile(kLegacyCameraProfile, 0, nullptr, profile.Put());
  if (SUCCEEDED(hr)) hr = profile->AddProfileFilter(0, kLegacyFilter);
  if (SUCCEEDED(hr)) hr = collection->AddProfile(profile.Get());
  if (SUCCEEDED(hr)) hr = attributes->SetUnknown(kSensorProfileCollectionAttribute, collection.Get());
  return hr;
}

void AddSensorProfiles(IMFAttributes* attributes) {
  // Loaded once and never freed: collections made by it outlive any one source.
  static const HMODULE sensorGroup = LoadLibraryExW(kSensorGroupLibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (sensorGroup) AddLegacyProfile(attributes, sensorGroup);
}

}  // namespace halvik::mfcamera
