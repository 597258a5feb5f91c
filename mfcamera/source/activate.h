// The object the class factory hands out: an IMFActivate whose attributes the caller
// fills before it asks for the camera source. Windows loads a camera class this way, and
// a factory that gave out the source itself fails to load there. The attributes live in
// a store of the platform's own; this object only forwards to it.
#pragma once

#include <windows.h>
#include <mfidl.h>
#include <mfobjects.h>

#include <atomic>

#include "common/dshow/com_server.h"
#include "common/win/owners.h"
#include "mfcamera/source/forwarded_attributes.h"

namespace halvik::mfcamera {

class CActivate final : public ForwardedAttributes<IMFActivate> {
 public:
  // The factory's creation function: one reference, or null with the failure in `result`.
  static IUnknown* Create(HRESULT* result);

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // Creates the source once and hands out the same one until it is shut down or
  // detached; the source gets a copy of this object's attributes.
  STDMETHODIMP ActivateObject(REFIID iid, void** result) override;
  STDMETHODIMP ShutdownObject() override;
  STDMETHODIMP DetachObject() override;

 private:
  explicit CActivate(ComPtr<IMFAttributes> store) : ForwardedAttributes(std::move(store)) {}
  ~CActivate() = default;

  std::atomic<ULONG> refs_{1};
  CriticalSection lock_;
  ComPtr<IMFMediaSource> source_;  // the activated source, until shut down or detached
  dshow::ModuleObjectCount alive_;
};

}  // namespace halvik::mfcamera
