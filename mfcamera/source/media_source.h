// The camera's media source: one live video stream, started, stopped and started again
// by its client, never paused, never at an end. Besides the source interfaces it answers
// what a camera's client asks of a device: its attributes (the same store each time),
// services (none) and kernel-streaming controls (none known, so every set is refused as
// not found).
#pragma once

#include <windows.h>
#include <mfidl.h>
#include <mfobjects.h>

#include <atomic>

#include "common/dshow/com_server.h"
#include "common/win/owners.h"
#include "mfcamera/source/media_stream.h"
#include "mfcamera/source/mf_declarations.h"

namespace halvik::mfcamera {

class CMediaSource final : public IMFMediaSourceEx, public IMFGetService, public IKsControlPort {
 public:
  // A new source whose attributes start as a copy of `initial` (may be null).
  static HRESULT Create(IMFAttributes* initial, IMFMediaSource** result);

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // Adds a reference unless the last one is already gone: for the stream, which holds
  // no reference of its own.
  bool AddRefIfAlive();

  STDMETHODIMP GetEvent(DWORD flags, IMFMediaEvent** event) override;
  STDMETHODIMP BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state) override;
  STDMETHODIMP EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event) override;
  STDMETHODIMP QueueEvent(MediaEventType type, REFGUID extended, HRESULT status, const PROPVARIANT* value) override;

  STDMETHODIMP GetCharacteristics(DWORD* characteristics) override;
  STDMETHODIMP CreatePresentationDescriptor(IMFPresentationDescriptor** descriptor) override;
  STDMETHODIMP Start(IMFPresentationDescriptor* descriptor, const GUID* timeFormat,
                     const PROPVARIANT* position) override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Shutdown() override;

  STDMETHODIMP GetSourceAttributes(IMFAttributes** attributes) override;
  STDMETHODIMP GetStreamAttributes(DWORD streamId, IMFAttributes** attributes) override;
  STDMETHODIMP SetD3DManager(IUnknown* manager) override;

  STDMETHODIMP GetService(REFGUID service, REFIID iid, void** result) override;

  STDMETHODIMP KsProperty(KsIdentifier* property, ULONG propertyLength, void* data, ULONG dataLength,
                          ULONG* bytesReturned) override;
  STDMETHODIMP KsMethod(KsIdentifier* method, ULONG methodLength, void* data, ULONG dataLength,
                        ULONG* bytesReturned) override;
  STDMETHODIMP KsEvent(KsIdentifier* event, ULONG eventLength, void* data, ULONG dataLength,
                       ULONG* bytesReturned) override;

 private:
  CMediaSource() = default;
  // A client may let the source go without shutting it down: the stream and its worker
  // end with it.
  ~CMediaSource() { Shutdown(); }
  HRESULT Init(IMFAttributes* initial);
  // The format the client chose on the stream descriptor of `descriptor`, and whether it
  // selected the stream at all.
  HRESULT ChosenFormat(IMFPresentationDescriptor* descriptor, bool* selected, StreamFormat* format);
  HRESULT KsAnswer(ULONG* bytesReturned);

  std::atomic<ULONG> refs_{1};
  ComPtr<IMFMediaEventQueue> queue_;
  ComPtr<IMFAttributes> attributes_;
  ComPtr<IMFPresentationDescriptor> descriptor_;
  std::atomic<bool> shutdown_{false};

  CriticalSection lock_;  // serialises the state changes
  ComPtr<CMediaStream> stream_;
  bool streamStarted_ = false;    // the stream runs
  bool streamAnnounced_ = false;  // MENewStream went out: later starts send MEUpdatedStream
  dshow::ModuleObjectCount alive_;
};

}  // namespace halvik::mfcamera
