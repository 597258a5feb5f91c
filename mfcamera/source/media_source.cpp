/*
 * Presents a live camera with one stream to Media Foundation. Init builds the event queue, the
 * attributes, a presentation descriptor listing the offered formats, and the stream object; a
 * client then takes a copy of the descriptor, chooses a format and passes it to Start. Start and
 * Stop drive the stream and report through the event queue. lock_ guards the stream pointer and
 * its announced and started flags, while shutdown_ is also read without the lock. Shutdown is
 * final: afterwards the calls answer MF_E_SHUTDOWN once their argument checks pass.
 */
#include "mfcamera/source/media_source.h"

#include <mfapi.h>
#include <mferror.h>

#include <array>
#include <new>

#include "mfcamera/source/sensor_profile.h"

namespace halvik::mfcamera {

HRESULT CMediaSource::Create(IMFAttributes* initial, IMFMediaSource** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  ComPtr<CMediaSource> source;
  source.Attach(new (std::nothrow) CMediaSource());
  if (!source) return E_OUTOFMEMORY;
  const HRESULT hr = source->Init(initial);
  if (FAILED(hr)) {
    return hr;  // the source's end shuts down what Init made
  }
  *result = static_cast<IMFMediaSourceEx*>(source.Detach());
  return S_OK;
}

// Stops at the first failure and leaves the members made so far in place, so cleanup must cope
// with a null queue_ or stream_.
HRESULT CMediaSource::Init(IMFAttributes* initial) {
  HRESULT hr = MFCreateEventQueue(queue_.Put());
  if (SUCCEEDED(hr)) hr = MFCreateAttributes(attributes_.Put(), 8);
  if (SUCCEEDED(hr) && initial) hr = initial->CopyAllItems(attributes_.Get());
  if (FAILED(hr)) return hr;
  // Must follow the copy above: CopyAllItems empties its destination first and would wipe out
  // profiles added earlier.
  AddSensorProfiles(attributes_.Get());

  std::array<ComPtr<IMFMediaType>, kOfferedFormats.size()> types;
  // Borrowed pointers for the descriptor call, which takes a plain array; `types` holds the
  // references and must outlive that call.
  std::array<IMFMediaType*, kOfferedFormats.size()> raw{};
  for (std::size_t i = 0; i < types.size(); ++i) {
    hr = CreateMediaType(kOfferedFormats[i], types[i].Put());
    if (FAILED(hr)) return hr;
    raw[i] = types[i].Get();
  }
  ComPtr<IMFStreamDescriptor> stream;
  // The stream's identifier is 0, the value that ChosenFormat and GetStreamAttributes insist on.
  hr = MFCreateStreamDescriptor(0, static_cast<DWORD>(raw.size()), raw.data(), stream.Put());
  ComPtr<IMFMediaTypeHandler> handler;
  if (SUCCEEDED(hr)) hr = stream->GetMediaTypeHandler(handler.Put());
  // The first offered type until the client chooses another.
  if (SUCCEEDED(hr)) hr = handler->SetCurrentMediaType(raw[0]);
  if (SUCCEEDED(hr)) hr = SetCaptureStreamAttributes(stream.Get());
  IMFStreamDescriptor* streams[] = {stream.Get()};
  if (SUCCEEDED(hr)) hr = MFCreatePresentationDescriptor(1, streams, descriptor_.Put());
  // Selected by default, so a client that passes an unchanged copy of the descriptor to Start gets
  // the stream.
  if (SUCCEEDED(hr)) hr = descriptor_->SelectStream(0);
  if (SUCCEEDED(hr)) hr = CMediaStream::Create(this, stream.Get(), stream_.Put());
  return hr;
}

STDMETHODIMP CMediaSource::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // These four interfaces lie on one inheritance chain and share one pointer. IUnknown must always
  // yield that same pointer, since COM compares it to tell objects apart.
  if (iid == IID_IUnknown || iid == __uuidof(IMFMediaEventGenerator) || iid == __uuidof(IMFMediaSource) ||
      iid == __uuidof(IMFMediaSourceEx))
    *result = static_cast<IMFMediaSourceEx*>(this);
  else if (iid == __uuidof(IMFGetService))
    *result = static_cast<IMFGetService*>(this);
  else if (iid == kIidKsControl)
    *result = static_cast<IKsControlPort*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMediaSource::AddRef() { return ++refs_; }

// Takes a reference only while the count is above zero, so an object already being deleted is not
// revived. If the count is read as 1 and another thread drops it to 0 before the exchange, the
// exchange fails, reloads 0 into `refs`, and the loop ends with false.
bool CMediaSource::AddRefIfAlive() {
  ULONG refs = refs_.load();
  while (refs != 0)
    if (refs_.compare_exchange_weak(refs, refs + 1)) return true;
  return false;
}

STDMETHODIMP_(ULONG) CMediaSource::Release() {
  // The count is kept in a local because the members are gone after the delete.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The queue is thread-safe and GetEvent may block: no lock is held around these.
STDMETHODIMP CMediaSource::GetEvent(DWORD flags, IMFMediaEvent** event) {
  // Shutdown may come between this check and the queue call; the queue, shut down too, then gives
  // MF_E_SHUTDOWN itself.
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->GetEvent(flags, event);
}

STDMETHODIMP CMediaSource::BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state) {
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->BeginGetEvent(callback, state);
}

STDMETHODIMP CMediaSource::EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event) {
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->EndGetEvent(result, event);
}

STDMETHODIMP CMediaSource::QueueEvent(MediaEventType type, REFGUID extended, HRESULT status,
                                      const PROPVARIANT* value) {
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->QueueEventParamVar(type, extended, status, value);
}

STDMETHODIMP CMediaSource::GetCharacteristics(DWORD* characteristics) {
  if (!characteristics) return E_POINTER;
  if (shutdown_) return MF_E_SHUTDOWN;
  *characteristics = MFMEDIASOURCE_IS_LIVE;
  return S_OK;
}

STDMETHODIMP CMediaSource::CreatePresentationDescriptor(IMFPresentationDescriptor** descriptor) {
  if (!descriptor) return E_POINTER;
  *descriptor = nullptr;
  if (shutdown_) return MF_E_SHUTDOWN;
  // Each caller selects streams on its own copy, leaving descriptor_ as it was. Clone is shallow,
  // though: the stream descriptor, and with it the current media type, is shared by the copies.
  return descriptor_->Clone(descriptor);
}

// Reads the client's choice without changing any state of the source. `selected` and `format` are
// only meaningful on success; a descriptor with other than one stream, or with a foreign stream
// identifier, is refused.
HRESULT CMediaSource::ChosenFormat(IMFPresentationDescriptor* descriptor, bool* selected, StreamFormat* format) {
  DWORD count = 0;
  HRESULT hr = descriptor->GetStreamDescriptorCount(&count);
  if (FAILED(hr)) return hr;
  if (count != 1) return E_INVALIDARG;
  BOOL isSelected = FALSE;
  ComPtr<IMFStreamDescriptor> stream;
  hr = descriptor->GetStreamDescriptorByIndex(0, &isSelected, stream.Put());
  DWORD id = 0;
  if (SUCCEEDED(hr)) hr = stream->GetStreamIdentifier(&id);
  if (FAILED(hr)) return hr;
  if (id != 0) return MF_E_INVALIDSTREAMNUMBER;
  *selected = isSelected != FALSE;
  ComPtr<IMFMediaTypeHandler> handler;
  ComPtr<IMFMediaType> type;
  hr = stream->GetMediaTypeHandler(handler.Put());
  if (SUCCEEDED(hr)) hr = handler->GetCurrentMediaType(type.Put());
  if (FAILED(hr)) {
    *format = kOfferedFormats[0];  // no choice made: the first offered type
    return S_OK;
  }
  // A current type that cannot be turned into a StreamFormat is an error, unlike having no current
  // type at all.
  return FormatOfMediaType(type.Get(), format) ? S_OK : MF_E_INVALIDMEDIATYPE;
}

STDMETHODIMP CMediaSource::Start(IMFPresentationDescriptor* descriptor, const GUID* timeFormat,
                                 const PROPVARIANT* position) {
  if (!descriptor || !position) return E_INVALIDARG;
  if (timeFormat && *timeFormat != GUID_NULL) return MF_E_UNSUPPORTED_TIME_FORMAT;
  // A live source has no positions to seek to: "now" only.
  if (position->vt != VT_EMPTY && position->vt != VT_I8) return MF_E_UNSUPPORTED_TIME_FORMAT;
  CriticalSectionLock lock(lock_);
  if (shutdown_) return MF_E_SHUTDOWN;
  bool selected = false;
  StreamFormat format{};
  // Checked before any event is queued, so a bad descriptor leaves a running stream as it is.
  HRESULT hr = ChosenFormat(descriptor, &selected, &format);
  if (FAILED(hr)) return hr;
  if (selected) {
    // The client learns the stream from MENewStream the first time, MEUpdatedStream after.
    hr = queue_->QueueEventParamUnk(streamAnnounced_ ? MEUpdatedStream : MENewStream, GUID_NULL, S_OK,
                                    static_cast<IMFMediaStream2*>(stream_.Get()));
    // The announcement is queued first, so the client is told of the stream object before the
    // stream starts. If this fails, streamAnnounced_ keeps its value, and a first start tried
    // again sends MENewStream once more.
    if (SUCCEEDED(hr)) hr = stream_->Start(format, position);
    if (FAILED(hr)) return hr;
    streamAnnounced_ = true;
    streamStarted_ = true;
  } else if (streamStarted_) {
    // A restart with the stream deselected stops it. streamAnnounced_ stays true, so selecting it
    // again later sends MEUpdatedStream.
    stream_->Stop();
    streamStarted_ = false;
  }
  return queue_->QueueEventParamVar(MESourceStarted, GUID_NULL, S_OK, position);
}

STDMETHODIMP CMediaSource::Stop() {
  CriticalSectionLock lock(lock_);
  if (shutdown_) return MF_E_SHUTDOWN;
  // stream_ is not null here: Shutdown sets shutdown_ and takes the pointer away under the same
  // lock. The test is on announced, not started, so a repeated Stop reaches the stream again.
  if (streamAnnounced_) {
    const HRESULT hr = stream_->Stop();
    if (FAILED(hr)) return hr;
  }
  streamStarted_ = false;
  return queue_->QueueEventParamVar(MESourceStopped, GUID_NULL, S_OK, nullptr);
}

STDMETHODIMP CMediaSource::Pause() {
  if (shutdown_) return MF_E_SHUTDOWN;
  return MF_E_INVALID_STATE_TRANSITION;  // a camera runs or stops
}

STDMETHODIMP CMediaSource::Shutdown() {
  ComPtr<CMediaStream> stream;
  {
    CriticalSectionLock lock(lock_);
    // The exchange lets one caller through; later calls get MF_E_SHUTDOWN and touch nothing.
    if (shutdown_.exchange(true)) return MF_E_SHUTDOWN;
    // Moved out so that the stream is shut down after lock_ is released, and ending its worker
    // does not keep other callers waiting on the lock.
    stream = std::move(stream_);
    streamStarted_ = false;
  }
  // The stream ends its worker and forgets this source.
  if (stream) stream->Shutdown();
  // Null if Init failed to create it. The pointer is kept after shutdown, because the event
  // methods may still be using it without the lock.
  if (queue_) queue_->Shutdown();
  return S_OK;
}

// Hands out the source's own store with a reference for the caller, not a copy, so changes the
// caller makes are seen by everyone holding it.
STDMETHODIMP CMediaSource::GetSourceAttributes(IMFAttributes** attributes) {
  if (!attributes) return E_POINTER;
  *attributes = nullptr;
  if (shutdown_) return MF_E_SHUTDOWN;
  *attributes = ComPtr<IMFAttributes>(attributes_).Detach();
  return S_OK;
}

STDMETHODIMP CMediaSource::GetStreamAttributes(DWORD streamId, IMFAttributes** attributes) {
  if (!attributes) return E_POINTER;
  *attributes = nullptr;
  // Needed because Shutdown moves stream_ away; without the lock the pointer could turn null
  // between the check and the call.
  CriticalSectionLock lock(lock_);
  if (shutdown_) return MF_E_SHUTDOWN;
  if (streamId != 0) return MF_E_INVALIDSTREAMNUMBER;
  return stream_->GetAttributes(attributes);
}

// The manager is neither used nor kept, so the caller's reference count on it is unaffected.
STDMETHODIMP CMediaSource::SetD3DManager(IUnknown*) {
  // A hint only: the pictures are made on the CPU, which serves every client.
  if (shutdown_) return MF_E_SHUTDOWN;
  return S_OK;
}

STDMETHODIMP CMediaSource::GetService(REFGUID, REFIID, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (shutdown_) return MF_E_SHUTDOWN;
  return MF_E_UNSUPPORTED_SERVICE;
}

// The one answer behind KsProperty, KsMethod and KsEvent; `bytesReturned` may be null and is
// otherwise zeroed even on failure. ERROR_SET_NOT_FOUND is 1170 (0x492), so callers see
// 0x80070492.
HRESULT CMediaSource::KsAnswer(ULONG* bytesReturned) {
  if (bytesReturned) *bytesReturned = 0;
  if (shutdown_) return MF_E_SHUTDOWN;
  // No property, method or event set is ours; callers take this answer as "not here".
  return HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND);
}

// The identifier and data buffer are ignored, so their contents and lengths need no checking.
STDMETHODIMP CMediaSource::KsProperty(KsIdentifier*, ULONG, void*, ULONG, ULONG* bytesReturned) {
  return KsAnswer(bytesReturned);
}

STDMETHODIMP CMediaSource::KsMethod(KsIdentifier*, ULONG, void*, ULONG, ULONG* bytesReturned) {
  return KsAnswer(bytesReturned);
}

STDMETHODIMP CMediaSource::KsEvent(KsIdentifier*, ULONG, void*, ULONG, ULONG* bytesReturned) {
  return KsAnswer(bytesReturned);
}

}  // namespace halvik::mfcamera
