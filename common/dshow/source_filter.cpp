/*
 * Moves a set of source pins between stopped, paused and running and answers the graph's questions
 * about the filter. Pause starts the pins' threads when coming from stopped, Run goes through
 * Pause and then opens the pins, and Stop waits for the threads to end. State changes happen under
 * stateLock_, while clock_ and start_ are written under clockLock_, so a streaming thread can read
 * them during a Stop. Where both locks are needed, the state lock is taken first.
 */
#include "common/dshow/source_filter.h"

#include <cwchar>

#include "common/dshow/enumerators.h"
#include "common/dshow/source_pin.h"

namespace halvik::dshow {

SourceFilter::SourceFilter(REFCLSID clsid) : clsid_(clsid) {}

// Pins go first: their destructors may still reach the filter.
SourceFilter::~SourceFilter() { pins_.clear(); }

STDMETHODIMP SourceFilter::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  // These interfaces form a single inheritance chain, so one pointer serves them all.
  if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter) {
    *result = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) SourceFilter::AddRef() { return ++refs_; }

STDMETHODIMP_(ULONG) SourceFilter::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP SourceFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

STDMETHODIMP SourceFilter::Stop() {
  CriticalSectionLock lock(stateLock_);
  HRESULT result = S_OK;
  if (state_ != State_Stopped) {
    // All pins are told to hold back before the first one is waited for.
    for (auto& pin : pins_) pin->SetRunning(false);
    for (auto& pin : pins_) {
      // Waits for the pin's thread with the state lock held, so a streaming thread that took this
      // lock would deadlock. A failure does not end the loop, and the first one is returned.
      const HRESULT hr = pin->Inactive();
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
  }
  state_ = State_Stopped;
  return result;
}

STDMETHODIMP SourceFilter::Pause() {
  CriticalSectionLock lock(stateLock_);
  if (state_ == State_Stopped) {
    for (auto& pin : pins_) {
      const HRESULT hr = pin->Active();
      if (FAILED(hr)) {
        // Pins that were not started are included, as Inactive does nothing harmful without a
        // thread. The state remains stopped.
        for (auto& started : pins_) started->Inactive();
        return hr;
      }
    }
  }
  state_ = State_Paused;
  for (auto& pin : pins_) pin->SetRunning(false);
  return S_OK;
}

STDMETHODIMP SourceFilter::Run(REFERENCE_TIME start) {
  CriticalSectionLock lock(stateLock_);
  if (state_ == State_Stopped) {
    // Pause takes stateLock_ again, which works because a critical section can be re-entered by
    // the thread that holds it.
    const HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  {
    CriticalSectionLock clockLock(clockLock_);
    // Stored before the pins are released below, so a thread woken by SetRunning reads the new
    // start time.
    start_ = start;
  }
  state_ = State_Running;
  for (auto& pin : pins_) pin->SetRunning(true);
  return S_OK;
}

STDMETHODIMP SourceFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = state_;
  // VFW_S_CANT_CUE is a success code; it tells the graph not to wait for a picture from a paused
  // live source.
  return (state_ == State_Paused && IsLive()) ? VFW_S_CANT_CUE : S_OK;
}

STDMETHODIMP SourceFilter::SetSyncSource(IReferenceClock* clock) {
  CriticalSectionLock lock(stateLock_);
  CriticalSectionLock clockLock(clockLock_);
  clock_ = ComPtr<IReferenceClock>(clock);
  return S_OK;
}

STDMETHODIMP SourceFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CriticalSectionLock lock(clockLock_);
  ComPtr<IReferenceClock> copy = clock_;
  *clock = copy.Detach();
  return S_OK;
}

ComPtr<IReferenceClock> SourceFilter::ClockAndStart(REFERENCE_TIME* start) {
  CriticalSectionLock lock(clockLock_);
  if (start) *start = start_;
  return clock_;
}

STDMETHODIMP SourceFilter::EnumPins(IEnumPins** result) {
  if (!result) return E_POINTER;
  std::vector<IPin*> pins;
  {
    CriticalSectionLock lock(stateLock_);
    for (auto& pin : pins_) pins.push_back(pin.get());
  }
  *result = CreatePinEnumerator(static_cast<IBaseFilter*>(this), pins);
  return *result ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP SourceFilter::FindPin(LPCWSTR id, IPin** result) {
  if (!id || !result) return E_POINTER;
  CriticalSectionLock lock(stateLock_);
  for (auto& pin : pins_) {
    // The name doubles as the identifier, matching what SourcePin::QueryId returns.
    if (pin->Name() == id) {
      pin->AddRef();
      *result = pin.get();
      return S_OK;
    }
  }
  *result = nullptr;
  return VFW_E_NOT_FOUND;
}

STDMETHODIMP SourceFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  CriticalSectionLock lock(stateLock_);
  *info = FILTER_INFO{};
  // The struct was zeroed and the copy stops one character short, so a long name is cut but stays
  // terminated.
  std::wcsncpy(info->achName, name_.c_str(), MAX_FILTER_NAME - 1);
  info->pGraph = graph_;
  // The caller receives its own reference and must release it, unlike graph_ itself, which is not
  // counted.
  if (graph_) graph_->AddRef();
  return S_OK;
}

STDMETHODIMP SourceFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CriticalSectionLock lock(stateLock_);
  graph_ = graph;
  name_ = name ? name : L"";
  return S_OK;
}

STDMETHODIMP SourceFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

SourcePin* SourceFilter::Pin(int index) const {
  return (index >= 0 && index < PinCount()) ? pins_[index].get() : nullptr;
}

void SourceFilter::AddPin(std::unique_ptr<SourcePin> pin) { pins_.push_back(std::move(pin)); }

}  // namespace halvik::dshow
