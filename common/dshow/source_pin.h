// An output pin with a streaming thread of its own. Connection: the pin proposes its own
// media types, then the receiver's, to whatever its CheckMediaType accepts; the allocator
// is the downstream pin's when it offers one, otherwise a new standard memory allocator,
// sized by DecideBufferSize. While the filter is paused or running the thread takes an
// empty sample from the allocator, has FillBuffer fill it and delivers it, until stopped.
// References are counted by the owning filter.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <string>

#include "common/dshow/media_type.h"
#include "common/win/owners.h"

namespace halvik::dshow {

class SourceFilter;

class SourcePin : public IPin, public IQualityControl {
 public:
  SourcePin(SourceFilter* filter, const wchar_t* name);
  virtual ~SourcePin();
  SourcePin(const SourcePin&) = delete;
  SourcePin& operator=(const SourcePin&) = delete;

  // IUnknown: lifetime is the filter's.
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IPin
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* direction) override;
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP QueryInternalConnections(IPin** pins, ULONG* count) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IQualityControl
  STDMETHODIMP Notify(IBaseFilter* sender, Quality quality) override;
  STDMETHODIMP SetSink(IQualityControl* sink) override;

  // Called by the filter, with its state lock held: leaving the stopped state starts the
  // streaming thread, returning to it stops the thread.
  HRESULT Active();
  HRESULT Inactive();
  // Live sources deliver only while the filter runs: told by the filter as it starts
  // and stops running.
  void SetRunning(bool running);

  bool IsConnected() const { return connected_.Get() != nullptr; }
  const std::wstring& Name() const { return name_; }

 protected:
  // The pin's types by position: S_OK with the type, VFW_S_NO_MORE_ITEMS past the last.
  virtual HRESULT GetMediaType(int position, MediaType* type) = 0;
  // S_OK for a type the pin can deliver.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) = 0;
  // Makes `type` the current media type.
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE& type);
  // Sets the allocator's properties for the current media type.
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
  // Fills one sample; S_FALSE ends the stream.
  virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
  // Run on the streaming thread as it starts and as it ends.
  virtual HRESULT OnThreadCreate() { return S_OK; }
  virtual HRESULT OnThreadDestroy() { return S_OK; }
  virtual HRESULT OnThreadStartPlay() { return S_OK; }
  // Run on the streaming thread before each sample is taken and filled: a live pin waits
  // here until the sample is due. False when the wait was cut short by a pause or stop.
  virtual bool WaitUntilDue() { return true; }
  // Waits `ms`, or less when the filter pauses or stops; true when the whole time passed.
  bool PaceWait(DWORD ms);
  // Set when the filter pauses or stops: any other wait of the streaming thread ends on it.
  HANDLE WakeEvent() const { return wakeEvent_.Get(); }

  SourceFilter* Filter() const { return filter_; }
  // The current media type (the connection type once connected).
  MediaType& CurrentMediaType() { return type_; }

 private:
  HRESULT TryConnection(IPin* receiver, const AM_MEDIA_TYPE& type);
  HRESULT DecideAllocator(IMemInputPin* input);
  void ReleaseConnection();
  static DWORD WINAPI ThreadEntry(void* self);
  void StreamingLoop();

  SourceFilter* filter_;
  std::wstring name_;
  MediaType type_;
  ComPtr<IPin> connected_;
  ComPtr<IMemInputPin> input_;
  ComPtr<IMemAllocator> allocator_;
  UniqueHandle thread_;
  std::atomic<bool> stopRequested_{false};
  // Set while the filter runs; a live streaming thread waits for it.
  UniqueHandle runningEvent_;
  // Set when the filter pauses or stops, to cut a pacing wait short.
  UniqueHandle wakeEvent_;
};

}  // namespace halvik::dshow
