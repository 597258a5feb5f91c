/*
 * Makes the activation object over an empty attribute store, builds the camera source from that
 * store on the first ActivateObject and keeps it in source_. ShutdownObject and DetachObject both
 * empty source_, so the next activation builds a new source. lock_ guards source_ in all three.
 */
#include "mfcamera/source/activate.h"

#include <mfapi.h>

#include <new>

#include "mfcamera/source/media_source.h"

namespace halvik::mfcamera {

IUnknown* CActivate::Create(HRESULT* result) {
  ComPtr<IMFAttributes> store;
  HRESULT hr = MFCreateAttributes(store.Put(), 4);
  if (FAILED(hr)) {
    *result = hr;
    return nullptr;
  }
  // refs_ starts at 1, and that first reference goes to the caller.
  auto* activate = new (std::nothrow) CActivate(std::move(store));
  if (!activate) *result = E_OUTOFMEMORY;
  return static_cast<IMFActivate*>(activate);
}

STDMETHODIMP CActivate::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IUnknown || iid == __uuidof(IMFAttributes) || iid == __uuidof(IMFActivate)) {
    *result = static_cast<IMFActivate*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CActivate::AddRef() { return ++refs_; }

STDMETHODIMP_(ULONG) CActivate::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP CActivate::ActivateObject(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  CriticalSectionLock lock(lock_);
  if (!source_) {
    ComPtr<IMFMediaSource> made;
    HRESULT hr = CMediaSource::Create(store_.Get(), made.Put());
    // A failure leaves source_ empty, so a later call tries again from the start.
    if (FAILED(hr)) return hr;
    source_ = std::move(made);
  }
  return source_->QueryInterface(iid, result);
}

STDMETHODIMP CActivate::ShutdownObject() {
  ComPtr<IMFMediaSource> source;
  {
    // Only the move is done under the lock: shutting the source down waits for its stream's worker
    // to end.
    CriticalSectionLock lock(lock_);
    source = std::move(source_);
  }
  // A source its user already shut down answers MF_E_SHUTDOWN; the object is gone either way.
  if (source) source->Shutdown();
  return S_OK;
}

STDMETHODIMP CActivate::DetachObject() {
  CriticalSectionLock lock(lock_);
  source_.Reset();  // the caller owns the source and its shutdown from now on
  return S_OK;
}

}  // namespace halvik::mfcamera
