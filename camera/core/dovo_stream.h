// The camera's only pin, "Output": a capture pin delivering uncompressed 24-bit RGB.
// Each sample holds the oldest fresh frame the receiver holds, or black, or the
// no-signal tile when nothing has arrived for a while. Clients pick a size through
// IAMStreamConfig and find the pin as a capture pin through IKsPropertySet.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <memory>

#include "camera/core/video_data.h"
#include "common/win/clock.h"
#include "common/dshow/source_pin.h"

namespace halvik::camera {

class CDovo;

class CDovoStream final : public dshow::SourcePin, public IAMStreamConfig, public IKsPropertySet {
 public:
  explicit CDovoStream(CDovo* parent);
  ~CDovoStream() override;

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override { return SourcePin::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return SourcePin::Release(); }

  // IAMStreamConfig
  STDMETHODIMP SetFormat(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP GetFormat(AM_MEDIA_TYPE** type) override;
  STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override;
  STDMETHODIMP GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override;

  // IKsPropertySet
  STDMETHODIMP Set(REFGUID set, DWORD id, void* instance, DWORD instanceLength, void* data,
                   DWORD dataLength) override;
  STDMETHODIMP Get(REFGUID set, DWORD id, void* instance, DWORD instanceLength, void* data, DWORD dataLength,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  // Public for in-process tests: the pin's types by position and its type check.
  HRESULT GetMediaType(int position, dshow::MediaType* type) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
  HRESULT FillBuffer(IMediaSample* sample) override;
  HRESULT OnThreadCreate() override;
  HRESULT OnThreadDestroy() override;
  // As a real camera: a sample is filled when the graph's clock reaches its start time,
  // or without a clock one frame period after the previous one.
  bool WaitUntilDue() override;
  CVideoData& Receiver() { return receiver_; }

 protected:
  HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

 private:
  // What FillBuffer needs of the current type, kept apart so the streaming thread never
  // reads a format block another thread is replacing.
  struct Shape {
    std::int32_t width = 0, height = 0, bit = 0;
    REFERENCE_TIME duration = 0;
  };
  Shape CurrentShape();

  CDovo* parent_;
  REFERENCE_TIME m_rtStreamPos = 0;
  // Without a clock: when the next sample is due, in 100-ns units of the performance
  // counter; 0 before the first sample.
  LONGLONG nextDue_ = 0;
  // The system timer raised to 1 ms while the streaming thread runs.
  std::unique_ptr<TimerResolution> timer_;
  CVideoData receiver_;
  CriticalSection shapeLock_;
  Shape shape_;
};

}  // namespace halvik::camera
