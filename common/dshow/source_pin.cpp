/*
 * Connects an output pin to a receiver and pushes samples to it from a thread of its own. Connect
 * settles a media type, TryConnection completes the link and DecideAllocator agrees on the
 * buffers; Active then commits the allocator and starts StreamingLoop, which fills and delivers
 * samples until Inactive ends it. Connection changes need the stopped state, so the thread can use
 * connected_, input_ and allocator_ without a lock. Two manual-reset events steer the thread:
 * runningEvent_ lets a live source proceed, and wakeEvent_ cuts its timed waits short.
 */
#include "common/dshow/source_pin.h"

#include <uuids.h>

#include <cstring>
#include <vector>

#include "common/dshow/enumerators.h"
#include "common/dshow/source_filter.h"

namespace halvik::dshow {
namespace {

// A partially given type (GUID_NULL fields) matches every value of those fields.
bool MatchesPattern(const AM_MEDIA_TYPE& type, const AM_MEDIA_TYPE* pattern) {
  // No pattern means no restriction. A pattern with only the major type set accepts any subtype
  // and format type under that major type.
  if (!pattern) return true;
  if (pattern->majortype != GUID_NULL && pattern->majortype != type.majortype) return false;
  if (pattern->subtype != GUID_NULL && pattern->subtype != type.subtype) return false;
  if (pattern->formattype != GUID_NULL && pattern->formattype != type.formattype) return false;
  return true;
}

bool FullySpecified(const AM_MEDIA_TYPE* type) {
  return type && type->majortype != GUID_NULL && type->subtype != GUID_NULL && type->formattype != GUID_NULL;
}

}  // namespace

SourcePin::SourcePin(SourceFilter* filter, const wchar_t* name)
    : filter_(filter),
      name_(name ? name : L""),
      runningEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      wakeEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

SourcePin::~SourcePin() {
  // The filter is stopped before its last reference goes; this only covers a filter
  // destroyed without a graph having stopped it.
  stopRequested_ = true;
  if (allocator_) allocator_->Decommit();
  if (thread_) WaitForSingleObject(thread_.Get(), INFINITE);
}

STDMETHODIMP SourcePin::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  // The pin has two interface bases with separate vtables, so each identifier needs its own cast.
  if (iid == IID_IUnknown || iid == IID_IPin) {
    *result = static_cast<IPin*>(this);
  } else if (iid == IID_IQualityControl) {
    *result = static_cast<IQualityControl*>(this);
  } else {
    *result = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The pin has no count of its own: a reference to it is a reference to the filter, which owns the
// pin and so keeps it in existence.
STDMETHODIMP_(ULONG) SourcePin::AddRef() { return filter_->AddRef(); }
STDMETHODIMP_(ULONG) SourcePin::Release() { return filter_->Release(); }

STDMETHODIMP SourcePin::Connect(IPin* receiver, const AM_MEDIA_TYPE* type) {
  if (!receiver) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;

  // A complete type leaves nothing to negotiate: it is tried alone, and its failure is returned
  // without falling back to other candidates.
  if (FullySpecified(type)) {
    if (CheckMediaType(*type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
    return TryConnection(receiver, *type);
  }
  // Our own types first, then those the receiver offers.
  std::vector<MediaType> candidates;
  for (int position = 0;; ++position) {
    MediaType candidate;
    // The list ends at the first position that does not give S_OK, so GetMediaType must refuse
    // some position or this loop would not end.
    if (GetMediaType(position, &candidate) != S_OK) break;
    candidates.push_back(std::move(candidate));
  }
  ComPtr<IEnumMediaTypes> theirs;
  if (SUCCEEDED(receiver->EnumMediaTypes(theirs.Put())) && theirs) {
    AM_MEDIA_TYPE* offered = nullptr;
    while (theirs->Next(1, &offered, nullptr) == S_OK && offered) {
      MediaType candidate;
      // If this copy runs out of memory the candidate is empty, and the loop below skips it. The
      // offered struct belongs to this pin either way and is freed next.
      candidate.Set(*offered);
      DeleteMediaType(offered);
      candidates.push_back(std::move(candidate));
    }
  }
  for (const MediaType& candidate : candidates) {
    if (candidate.Empty() || !MatchesPattern(candidate.Get(), type)) continue;
    if (CheckMediaType(candidate.Get()) != S_OK) continue;
    if (SUCCEEDED(TryConnection(receiver, candidate.Get()))) return S_OK;
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT SourcePin::TryConnection(IPin* receiver, const AM_MEDIA_TYPE& type) {
  // The receiver has to agree first; if it refuses, nothing on this side has changed and the next
  // candidate can be tried.
  HRESULT hr = receiver->ReceiveConnection(static_cast<IPin*>(this), &type);
  if (FAILED(hr)) return hr;
  connected_ = ComPtr<IPin>(receiver);
  hr = SetMediaType(type);
  ComPtr<IMemInputPin> input;
  if (SUCCEEDED(hr)) hr = receiver->QueryInterface(IID_IMemInputPin, input.PutVoid());
  if (SUCCEEDED(hr)) hr = DecideAllocator(input.Get());
  if (FAILED(hr)) {
    // The receiver has already accepted, so it must be told to let go as well. Otherwise it would
    // still count as connected and refuse the next candidate.
    receiver->Disconnect();
    ReleaseConnection();
    return hr;
  }
  input_ = input;
  return S_OK;
}

HRESULT SourcePin::DecideAllocator(IMemInputPin* input) {
  ALLOCATOR_PROPERTIES request{};
  input->GetAllocatorRequirements(&request);  // optional: most pins leave it unimplemented
  // Allocators reject an alignment of zero, and 1 means no special alignment.
  if (request.cbAlign == 0) request.cbAlign = 1;

  // The downstream allocator when it offers one (some offer none while their own
  // output is unconnected), otherwise our own.
  ComPtr<IMemAllocator> allocator;
  if (SUCCEEDED(input->GetAllocator(allocator.Put())) && allocator) {
    // Each attempt works on a fresh copy, as DecideBufferSize may change the properties it is
    // given. Failure of either call here leads to the second attempt with an allocator of our own.
    ALLOCATOR_PROPERTIES props = request;
    if (SUCCEEDED(DecideBufferSize(allocator.Get(), &props)) &&
        SUCCEEDED(input->NotifyAllocator(allocator.Get(), FALSE))) {
      allocator_ = allocator;
      return S_OK;
    }
  }
  allocator.Reset();
  HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                allocator.PutVoid());
  if (FAILED(hr)) return hr;
  ALLOCATOR_PROPERTIES props = request;
  hr = DecideBufferSize(allocator.Get(), &props);
  // FALSE tells the receiver that the samples are not read-only. Here a refusal is final, as there
  // is no third allocator to try.
  if (SUCCEEDED(hr)) hr = input->NotifyAllocator(allocator.Get(), FALSE);
  if (FAILED(hr)) return hr;
  allocator_ = allocator;
  return S_OK;
}

void SourcePin::ReleaseConnection() {
  // The receiver may hold its own reference to the allocator, so releasing ours would not by
  // itself decommit it.
  if (allocator_) allocator_->Decommit();
  allocator_.Reset();
  input_.Reset();
  connected_.Reset();
}

STDMETHODIMP SourcePin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

STDMETHODIMP SourcePin::Disconnect() {
  CriticalSectionLock lock(filter_->StateLock());
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (!IsConnected()) return S_FALSE;
  // Only this side is cleared; the receiver's Disconnect is a separate call.
  ReleaseConnection();
  return S_OK;
}

STDMETHODIMP SourcePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  // The copy adds a reference and Detach passes it to the caller. Without a connection this yields
  // null.
  ComPtr<IPin> peer = connected_;
  *pin = peer.Detach();
  return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

STDMETHODIMP SourcePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  if (!IsConnected()) {
    *type = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaTypeTo(*type, type_.Get());
}

STDMETHODIMP SourcePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  *info = PIN_INFO{};
  info->pFilter = filter_;
  filter_->AddRef();
  info->dir = PINDIR_OUTPUT;
  std::wcsncpy(info->achName, name_.c_str(), MAX_PIN_NAME - 1);
  return S_OK;
}

STDMETHODIMP SourcePin::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = PINDIR_OUTPUT;
  return S_OK;
}

STDMETHODIMP SourcePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  // Counts the terminator: a three-character name takes (3 + 1) * 2 = 8 bytes. The caller frees
  // the block with CoTaskMemFree.
  const size_t bytes = (name_.size() + 1) * sizeof(wchar_t);
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*id) return E_OUTOFMEMORY;
  std::memcpy(*id, name_.c_str(), bytes);
  return S_OK;
}

STDMETHODIMP SourcePin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CriticalSectionLock lock(filter_->StateLock());
  // Any result other than S_OK, failure codes included, is reported as S_FALSE.
  return CheckMediaType(*type) == S_OK ? S_OK : S_FALSE;
}

STDMETHODIMP SourcePin::EnumMediaTypes(IEnumMediaTypes** result) {
  if (!result) return E_POINTER;
  std::vector<MediaType> types;
  {
    CriticalSectionLock lock(filter_->StateLock());
    for (int position = 0;; ++position) {
      MediaType type;
      if (GetMediaType(position, &type) != S_OK) break;
      types.push_back(std::move(type));
    }
  }
  *result = CreateMediaTypeEnumerator(static_cast<IPin*>(this), std::move(types));
  return *result ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP SourcePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
// These travel downstream; an output pin never receives them.
STDMETHODIMP SourcePin::EndOfStream() { return E_UNEXPECTED; }
STDMETHODIMP SourcePin::BeginFlush() { return E_UNEXPECTED; }
STDMETHODIMP SourcePin::EndFlush() { return E_UNEXPECTED; }
STDMETHODIMP SourcePin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }

STDMETHODIMP SourcePin::Notify(IBaseFilter*, Quality) { return E_NOTIMPL; }
STDMETHODIMP SourcePin::SetSink(IQualityControl*) { return S_OK; }

HRESULT SourcePin::SetMediaType(const AM_MEDIA_TYPE& type) { return type_.Set(type); }

HRESULT SourcePin::Active() {
  // An unconnected pin is no obstacle to starting the filter, and a pin that already has a thread
  // does not get a second one.
  if (!IsConnected() || !allocator_ || thread_) return S_OK;
  // Without its events the thread could neither hold back nor be woken.
  if (!runningEvent_ || !wakeEvent_) return E_OUTOFMEMORY;
  // Must come before the thread starts, because GetBuffer fails on an allocator that is not
  // committed.
  HRESULT hr = allocator_->Commit();
  if (FAILED(hr)) return hr;
  // Inactive leaves the flag set and both events signalled, so they are put back before the thread
  // can look at them. When started from Pause the filter is still in the stopped state, so the pin
  // begins held back.
  stopRequested_ = false;
  SetRunning(filter_->State() == State_Running);
  thread_.Reset(CreateThread(nullptr, 0, &SourcePin::ThreadEntry, this, 0, nullptr));
  if (!thread_) {
    allocator_->Decommit();
    return HRESULT_FROM_WIN32(GetLastError());
  }
  return S_OK;
}

void SourcePin::SetRunning(bool running) {
  if (running) {
    // The events are kept opposite: while running, waits on wakeEvent_ last their full time;
    // otherwise they return at once.
    ResetEvent(wakeEvent_.Get());
    SetEvent(runningEvent_.Get());
  } else {
    ResetEvent(runningEvent_.Get());
    SetEvent(wakeEvent_.Get());
  }
}

bool SourcePin::PaceWait(DWORD ms) {
  if (stopRequested_) return false;
  // True only if the whole time passed undisturbed. With PaceWait(40) and a pause after 10 ms,
  // wakeEvent_ ends the wait early and the result is false.
  return WaitForSingleObject(wakeEvent_.Get(), ms) == WAIT_TIMEOUT && !stopRequested_;
}

HRESULT SourcePin::Inactive() {
  // Set before the events, so that a thread they wake finds the flag already true and leaves its
  // loop.
  stopRequested_ = true;
  SetEvent(runningEvent_.Get());  // wakes a live source waiting to run
  SetEvent(wakeEvent_.Get());     // and one waiting for its next sample
  // A decommitted allocator wakes a thread that waits for a free sample.
  if (allocator_) allocator_->Decommit();
  if (thread_) {
    // After this the thread can no longer touch the connection, which makes it possible for the
    // filter to report itself stopped.
    WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
  }
  return S_OK;
}

DWORD WINAPI SourcePin::ThreadEntry(void* self) {
  static_cast<SourcePin*>(self)->StreamingLoop();
  return 0;
}

void SourcePin::StreamingLoop() {
  // When OnThreadCreate fails, the thread ends without calling OnThreadDestroy.
  if (FAILED(OnThreadCreate())) return;
  OnThreadStartPlay();
  while (!stopRequested_) {
    // A live source holds back while paused: a renderer blocks on a paused sample, and
    // some filters between hold their own lock meanwhile, so the graph could never run.
    if (filter_->IsLive()) WaitForSingleObject(runningEvent_.Get(), INFINITE);
    // Inactive also opens the gate above, so passing it does not yet mean the filter is running.
    if (stopRequested_) break;
    // When the wait is cut short, the loop returns to the gate without having taken a sample from
    // the allocator.
    if (!WaitUntilDue()) continue;
    ComPtr<IMediaSample> sample;
    // Blocks while all samples are in use downstream. The decommit in Inactive makes it fail,
    // which ends the loop.
    if (FAILED(allocator_->GetBuffer(sample.Put(), nullptr, nullptr, 0)) || !sample) break;
    const HRESULT filled = FillBuffer(sample.Get());
    // S_FALSE marks the end of the stream: the unfilled sample is dropped and the receiver is told
    // that no more follow. A failure code ends the loop without that notice.
    if (filled == S_FALSE) {
      connected_->EndOfStream();
      break;
    }
    if (FAILED(filled)) break;
    // Anything but S_OK means downstream wants no more samples until restarted.
    if (input_->Receive(sample.Get()) != S_OK) break;
  }
  OnThreadDestroy();
}

}  // namespace halvik::dshow
