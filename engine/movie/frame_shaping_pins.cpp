#include "engine/movie/frame_shaping_pins.h"

#include <dshow.h>

#include <cstring>

#include "common/dshow/enumerators.h"
#include "engine/movie/frame_shaping_filter.h"

namespace halvik::engine {
namespace {

constexpr long kOutputBuffers = 3;

template <typename T>
HRESULT HandOut(T* object, void** result) {
  object->AddRef();
  *result = object;
  return S_OK;
}

}  // namespace

// ---- common pin plumbing ----

ULONG ShapingPinBase::AddRef() { return filter_->AddRef(); }
ULONG ShapingPinBase::Release() { return filter_->Release(); }

HRESULT ShapingPinBase::Disconnect() {
  CriticalSectionLock lock(filter_->StateLock());
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (!connected_) return S_FALSE;
  connected_.Reset();
  type_.Clear();
  return S_OK;
}

HRESULT ShapingPinBase::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  *pin = nullptr;
  if (!connected_) return VFW_E_NOT_CONNECTED;
  *pin = ComPtr<IPin>(connected_).Detach();
  return S_OK;
}

HRESULT ShapingPinBase::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  std::memset(type, 0, sizeof *type);
  if (!connected_) return VFW_E_NOT_CONNECTED;
  return dshow::CopyMediaTypeTo(*type, type_.Get());
}

HRESULT ShapingPinBase::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = filter_;
  filter_->AddRef();
  info->dir = direction_;
  lstrcpynW(info->achName, name_, MAX_PIN_NAME);
  return S_OK;
}

HRESULT ShapingPinBase::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

HRESULT ShapingPinBase::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  const size_t bytes = (wcslen(name_) + 1) * sizeof(wchar_t);
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*id) return E_OUTOFMEMORY;
  std::memcpy(*id, name_, bytes);
  return S_OK;
}

HRESULT ShapingPinBase::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

// ---- input pin ----

HRESULT ShapingInputPin::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (iid == IID_IUnknown || iid == IID_IPin) return HandOut(static_cast<IPin*>(this), result);
  if (iid == IID_IMemInputPin) return HandOut(static_cast<IMemInputPin*>(this), result);
  return E_NOINTERFACE;
}

HRESULT ShapingInputPin::Connect(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

HRESULT ShapingInputPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (!connector || !type) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (!filter_->ConfigureSource(*type)) return VFW_E_TYPE_NOT_ACCEPTED;
  const HRESULT hr = type_.Set(*type);
  if (FAILED(hr)) return hr;
  connected_ = ComPtr<IPin>(connector);
  return S_OK;
}

HRESULT ShapingInputPin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  const bool video = type->majortype == MEDIATYPE_Video && type->subtype == MEDIASUBTYPE_RGB24 &&
                     type->formattype == FORMAT_VideoInfo && type->pbFormat &&
                     type->cbFormat >= sizeof(VIDEOINFOHEADER);
  return video ? S_OK : S_FALSE;
}

HRESULT ShapingInputPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = dshow::CreateMediaTypeEnumerator(static_cast<IPin*>(this), {});
  return *types ? S_OK : E_OUTOFMEMORY;
}

HRESULT ShapingInputPin::EndOfStream() {
  auto* output = static_cast<ShapingOutputPin*>(filter_->OutputPin());
  return output->IsConnected() ? output->Connected()->EndOfStream() : S_OK;
}

HRESULT ShapingInputPin::BeginFlush() {
  filter_->SetFlushing(true);
  auto* output = static_cast<ShapingOutputPin*>(filter_->OutputPin());
  return output->IsConnected() ? output->Connected()->BeginFlush() : S_OK;
}

HRESULT ShapingInputPin::EndFlush() {
  auto* output = static_cast<ShapingOutputPin*>(filter_->OutputPin());
  const HRESULT hr = output->IsConnected() ? output->Connected()->EndFlush() : S_OK;
  filter_->SetFlushing(false);
  return hr;
}

HRESULT ShapingInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // After a seek the stamps restart at 0: the shaper starts a new segment.
  filter_->Restart();
  auto* output = static_cast<ShapingOutputPin*>(filter_->OutputPin());
  return output->IsConnected() ? output->Connected()->NewSegment(start, stop, rate) : S_OK;
}

HRESULT ShapingInputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  *allocator = nullptr;
  return VFW_E_NO_ALLOCATOR;  // the decoder brings its own
}

HRESULT ShapingInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL) {
  return allocator ? S_OK : E_POINTER;
}

HRESULT ShapingInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

HRESULT ShapingInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  return filter_->Receive(sample);
}

HRESULT ShapingInputPin::ReceiveMultiple(IMediaSample** samples, long count, long* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  HRESULT hr = S_OK;
  while (*processed < count && (hr = Receive(samples[*processed])) == S_OK) ++*processed;
  return hr;
}

HRESULT ShapingInputPin::ReceiveCanBlock() { return S_OK; }

// ---- output pin ----

HRESULT ShapingOutputPin::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (iid == IID_IUnknown || iid == IID_IPin) return HandOut(static_cast<IPin*>(this), result);
  if (iid == IID_IMediaSeeking) return HandOut(static_cast<IMediaSeeking*>(this), result);
  return E_NOINTERFACE;
}

HRESULT ShapingOutputPin::Connect(IPin* receiver, const AM_MEDIA_TYPE* type) {
  if (!receiver) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  const AM_MEDIA_TYPE& ours = filter_->OutputType().Get();
  if (type && type->majortype != GUID_NULL && type->majortype != ours.majortype) return VFW_E_TYPE_NOT_ACCEPTED;
  if (type && type->subtype != GUID_NULL && type->subtype != ours.subtype) return VFW_E_TYPE_NOT_ACCEPTED;

  HRESULT hr = receiver->ReceiveConnection(static_cast<IPin*>(this), &ours);
  if (FAILED(hr)) return hr;
  ComPtr<IMemInputPin> input;
  hr = receiver->QueryInterface(IID_IMemInputPin, input.PutVoid());
  ComPtr<IMemAllocator> allocator;
  if (SUCCEEDED(hr) && FAILED(input->GetAllocator(allocator.Put())))
    hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                          allocator.PutVoid());
  if (SUCCEEDED(hr)) {
    ALLOCATOR_PROPERTIES wanted{kOutputBuffers, static_cast<long>(filter_->Format().sizeImage), 1, 0};
    ALLOCATOR_PROPERTIES actual{};
    hr = allocator->SetProperties(&wanted, &actual);
    if (SUCCEEDED(hr) && actual.cbBuffer < wanted.cbBuffer) hr = E_FAIL;
  }
  if (SUCCEEDED(hr)) hr = input->NotifyAllocator(allocator.Get(), FALSE);
  if (FAILED(hr)) {
    receiver->Disconnect();
    return hr;
  }
  hr = type_.Set(ours);
  if (FAILED(hr)) {
    receiver->Disconnect();
    return hr;
  }
  connected_ = ComPtr<IPin>(receiver);
  input_ = std::move(input);
  allocator_ = std::move(allocator);
  return S_OK;
}

HRESULT ShapingOutputPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

HRESULT ShapingOutputPin::Disconnect() {
  const HRESULT hr = ShapingPinBase::Disconnect();
  if (hr == S_OK) {
    input_.Reset();
    allocator_.Reset();
  }
  return hr;
}

HRESULT ShapingOutputPin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  return dshow::SameMediaType(*type, filter_->OutputType().Get()) ? S_OK : S_FALSE;
}

HRESULT ShapingOutputPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = dshow::CreateMediaTypeEnumerator(static_cast<IPin*>(this), {filter_->OutputType()});
  return *types ? S_OK : E_OUTOFMEMORY;
}

HRESULT ShapingOutputPin::EndOfStream() { return E_UNEXPECTED; }
HRESULT ShapingOutputPin::BeginFlush() { return E_UNEXPECTED; }
HRESULT ShapingOutputPin::EndFlush() { return E_UNEXPECTED; }
HRESULT ShapingOutputPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return E_UNEXPECTED; }

HRESULT ShapingOutputPin::Commit() { return allocator_ ? allocator_->Commit() : S_OK; }

void ShapingOutputPin::Decommit() {
  if (allocator_) allocator_->Decommit();
}

HRESULT ShapingOutputPin::GetDeliveryBuffer(IMediaSample** sample) {
  if (!allocator_) return VFW_E_NOT_CONNECTED;
  return allocator_->GetBuffer(sample, nullptr, nullptr, 0);
}

HRESULT ShapingOutputPin::Deliver(IMediaSample* sample) {
  if (!input_) return VFW_E_NOT_CONNECTED;
  return input_->Receive(sample);
}

ComPtr<IMediaSeeking> ShapingOutputPin::Upstream() const {
  ComPtr<IMediaSeeking> seeking;
  IPin* feeder = static_cast<ShapingInputPin*>(filter_->InputPin())->Connected();
  if (feeder) feeder->QueryInterface(IID_IMediaSeeking, seeking.PutVoid());
  return seeking;
}

// Every seeking call goes to the pin that feeds the filter; E_NOTIMPL without one.
#define HALVIK_PASS_SEEKING(call)           \
  do {                                      \
    ComPtr<IMediaSeeking> up = Upstream();  \
    return up ? up->call : E_NOTIMPL;       \
  } while (false)

HRESULT ShapingOutputPin::GetCapabilities(DWORD* c) { HALVIK_PASS_SEEKING(GetCapabilities(c)); }
HRESULT ShapingOutputPin::CheckCapabilities(DWORD* c) { HALVIK_PASS_SEEKING(CheckCapabilities(c)); }
HRESULT ShapingOutputPin::IsFormatSupported(const GUID* f) { HALVIK_PASS_SEEKING(IsFormatSupported(f)); }
HRESULT ShapingOutputPin::QueryPreferredFormat(GUID* f) { HALVIK_PASS_SEEKING(QueryPreferredFormat(f)); }
HRESULT ShapingOutputPin::GetTimeFormat(GUID* f) { HALVIK_PASS_SEEKING(GetTimeFormat(f)); }
HRESULT ShapingOutputPin::IsUsingTimeFormat(const GUID* f) { HALVIK_PASS_SEEKING(IsUsingTimeFormat(f)); }
HRESULT ShapingOutputPin::SetTimeFormat(const GUID* f) { HALVIK_PASS_SEEKING(SetTimeFormat(f)); }
HRESULT ShapingOutputPin::GetDuration(LONGLONG* d) { HALVIK_PASS_SEEKING(GetDuration(d)); }
HRESULT ShapingOutputPin::GetStopPosition(LONGLONG* s) { HALVIK_PASS_SEEKING(GetStopPosition(s)); }
HRESULT ShapingOutputPin::GetCurrentPosition(LONGLONG* c) { HALVIK_PASS_SEEKING(GetCurrentPosition(c)); }
HRESULT ShapingOutputPin::ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf) {
  HALVIK_PASS_SEEKING(ConvertTimeFormat(t, tf, s, sf));
}
HRESULT ShapingOutputPin::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) {
  HALVIK_PASS_SEEKING(SetPositions(c, cf, s, sf));
}
HRESULT ShapingOutputPin::GetPositions(LONGLONG* c, LONGLONG* s) { HALVIK_PASS_SEEKING(GetPositions(c, s)); }
HRESULT ShapingOutputPin::GetAvailable(LONGLONG* e, LONGLONG* l) { HALVIK_PASS_SEEKING(GetAvailable(e, l)); }
HRESULT ShapingOutputPin::SetRate(double r) { HALVIK_PASS_SEEKING(SetRate(r)); }
HRESULT ShapingOutputPin::GetRate(double* r) { HALVIK_PASS_SEEKING(GetRate(r)); }
HRESULT ShapingOutputPin::GetPreroll(LONGLONG* p) { HALVIK_PASS_SEEKING(GetPreroll(p)); }

#undef HALVIK_PASS_SEEKING

}  // namespace halvik::engine
