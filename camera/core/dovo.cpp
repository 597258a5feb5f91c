/*
 * Builds the camera filter for the class factory and writes or removes its system registration.
 * CreateInstance makes a filter whose constructor adds the output pin, and QueryInterface forwards
 * two of the pin's interfaces to it. RegisterCameraFilter needs no filter instance: it finds the
 * module's path, then updates the COM server entry and the filter mapper's category entry.
 */
#include "camera/core/dovo.h"

#include <uuids.h>

#include <memory>
#include <new>

#include "camera/core/dovo_stream.h"
#include "common/win/owners.h"

namespace halvik::camera {
namespace {

// At namespace scope because OutputPin returns a structure that holds this address.
const REGPINTYPES kPinTypes = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24};

REGFILTERPINS OutputPin() {
  REGFILTERPINS pin{};
  pin.strName = const_cast<LPWSTR>(L"Output");
  pin.bRendered = FALSE;
  pin.bOutput = TRUE;
  pin.bZero = FALSE;
  pin.bMany = FALSE;
  pin.clsConnectsToFilter = &CLSID_NULL;
  pin.strConnectsToPin = nullptr;
  pin.nMediaTypes = 1;
  pin.lpMediaType = &kPinTypes;
  return pin;
}

}  // namespace

const dshow::FactoryTemplate kFactoryTemplates[] = {{kCameraName, &kCameraClsid, &CDovo::CreateInstance}};
const std::size_t kFactoryTemplateCount = 1;

IUnknown* CDovo::CreateInstance(HRESULT* result) {
  auto* filter = new (std::nothrow) CDovo();
  // The constructor cannot report a failed pin allocation, so a filter without its pin is released
  // here and reported as out of memory.
  if (!filter || !filter->Stream()) {
    if (filter) filter->Release();
    if (result) *result = E_OUTOFMEMORY;
    return nullptr;
  }
  if (result) *result = S_OK;
  return static_cast<IBaseFilter*>(filter);
}

CDovo::CDovo() : SourceFilter(kCameraClsid) {
  CriticalSectionLock lock(StateLock());
  std::unique_ptr<dshow::SourcePin> pin(new (std::nothrow) CDovoStream(this));
  if (pin) AddPin(std::move(pin));
}

CDovoStream* CDovo::Stream() const { return static_cast<CDovoStream*>(Pin(0)); }

STDMETHODIMP CDovo::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if ((iid == IID_IAMStreamConfig || iid == IID_IKsPropertySet) && Stream())
    return Stream()->QueryInterface(iid, result);
  return SourceFilter::QueryInterface(iid, result);
}

HRESULT RegisterCameraFilter(HINSTANCE module, bool registering) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  // A length equal to the buffer size means the path was cut, so it is refused rather than
  // registered.
  if (length == 0 || length >= MAX_PATH) return HRESULT_FROM_WIN32(length ? ERROR_INSUFFICIENT_BUFFER : GetLastError());
  wchar_t widePath[MAX_PATH] = {};
  if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH)) return HRESULT_FROM_WIN32(GetLastError());

  HRESULT hr;
  {
    // Declared before the mapper, so it is destroyed only after the mapper has released its
    // interface.
    ComInit com(COINIT_APARTMENTTHREADED);
    hr = registering ? dshow::RegisterComServer(kCameraClsid, kCameraName, widePath, L"Both") : S_OK;
    if (SUCCEEDED(hr)) {
      ComPtr<IFilterMapper2> mapper;
      hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                            mapper.PutVoid());
      if (SUCCEEDED(hr)) {
        if (registering) {
          const REGFILTERPINS pin = OutputPin();
          REGFILTER2 data{};
          data.dwVersion = 1;
          // This merit keeps automatic graph building from choosing the camera; clients find it
          // through its category.
          data.dwMerit = MERIT_DO_NOT_USE;
          data.cPins = 1;
          data.rgPins = &pin;
          IMoniker* moniker = nullptr;
          hr = mapper->RegisterFilter(kCameraClsid, kCameraName, &moniker, &CLSID_VideoInputDeviceCategory,
                                      nullptr, &data);
          if (moniker) moniker->Release();
        } else {
          hr = mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, nullptr, kCameraClsid);
        }
      }
    }
    // Removal reverses the order of registration: the server entry goes last, and stays if the
    // category entry could not be removed.
    if (!registering && SUCCEEDED(hr)) hr = dshow::UnregisterComServer(kCameraClsid);
    CoFreeUnusedLibraries();
  }
  return hr;
}

}  // namespace halvik::camera
