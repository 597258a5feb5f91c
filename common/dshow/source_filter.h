// A DirectShow source filter: owns an array of output pins and a state lock, answers
// IBaseFilter (with IMediaFilter and IPersist), and starts and stops its pins' streaming
// threads as the graph moves it between stopped, paused and running. A concrete filter
// adds its pins in its constructor and may answer more interfaces in QueryInterface.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/dshow/com_server.h"
#include "common/win/owners.h"

namespace halvik::dshow {

class SourcePin;

class SourceFilter : public IBaseFilter {
 public:
  explicit SourceFilter(REFCLSID clsid);
  virtual ~SourceFilter();
  SourceFilter(const SourceFilter&) = delete;
  SourceFilter& operator=(const SourceFilter&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IPersist
  STDMETHODIMP GetClassID(CLSID* clsid) override;

  // IMediaFilter
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD timeoutMs, FILTER_STATE* state) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;

  // IBaseFilter
  STDMETHODIMP EnumPins(IEnumPins** pins) override;
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR* info) override;

  // Guards the filter's state, its pins' connections and their media types.
  CriticalSection& StateLock() { return stateLock_; }
  // The graph the filter belongs to (no reference held, as the graph owns the filter).
  IFilterGraph* Graph() const { return graph_; }
  // The graph's clock (null without one) and the start time Run was given, for a live
  // pin that paces its samples. Safe on a streaming thread: the state lock is not taken.
  ComPtr<IReferenceClock> ClockAndStart(REFERENCE_TIME* start);
  FILTER_STATE State() const { return state_; }

  // A live source (a camera) makes its pictures as time passes: it delivers only while
  // running and tells the graph, while paused, that it cannot cue a picture.
  virtual bool IsLive() const { return false; }

  int PinCount() const { return static_cast<int>(pins_.size()); }
  SourcePin* Pin(int index) const;

 protected:
  // Takes ownership of the pin; call in the constructor, with the state lock held.
  void AddPin(std::unique_ptr<SourcePin> pin);

 private:
  // First, so it is destroyed last: the module must not count as unused while the rest
  // of this object is still being destroyed.
  ModuleObjectCount alive_;
  CLSID clsid_;
  std::atomic<ULONG> refs_{1};
  CriticalSection stateLock_;
  std::vector<std::unique_ptr<SourcePin>> pins_;
  FILTER_STATE state_ = State_Stopped;
  // Guards the clock and the start time apart from the state lock, which Stop holds while
  // it waits for the streaming threads.
  CriticalSection clockLock_;
  REFERENCE_TIME start_ = 0;
  ComPtr<IReferenceClock> clock_;
  IFilterGraph* graph_ = nullptr;
  std::wstring name_;
};

}  // namespace halvik::dshow
