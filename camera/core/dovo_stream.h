// The camera's only pin, "Output": a capture pin delivering uncompressed 24-bit RGB.
// Each sample holds the oldest fresh frame the receiver holds, or black, or the
// no-signal tile when nothing has arrived for a while. Clients pick a size through
// IAMStreamConfig and find the pin as a capture pin through IKsPropertySet.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <memory>

#include "camera/core/phase_follow.h"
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
  // As a real camera, on its own clock: the first sample at once, each next one a period
  // after the one before, moved slowly toward just after the producer's frames arrive.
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
  // One sample's picture: the newest frame, else the tile or black.
  void Fill(BYTE* data, std::size_t length, const Shape& shape, ReadResult* shown);
  // Sleeps until the counter reaches `due`; false when the pin paused or stopped first.
  bool SleepPrecisely(LONGLONG due);
  // After each fill: starts the grid at the first sample and tells the follower where
  // the frame shown arrived.
  void FollowProducer(const ReadResult& shown);
  // Starts the grid at the graph's stream time; false when the graph has no clock.
  bool AnchorToClock();
  void Anchor(LONGLONG origin);

  CDovo* parent_;
  REFERENCE_TIME m_rtStreamPos = 0;
  // The camera's own clock, whether the client's graph has one or not: sample k falls due
  // at origin_ + k periods (performance counter, 100-ns units) plus the follower's
  // offset. The stamps stay whole periods whatever the offset.
  LONGLONG origin_ = 0;
  LONGLONG index_ = 0;
  LONGLONG period_ = 0;
  bool anchored_ = false;
  bool firstOfGrid_ = false;  // the grid's first sample is not filled yet
  CPhaseFollower follower_;
  std::uint32_t lastShown_ = 0;  // section frame the last sample showed
  LONGLONG lastFilled_ = 0;      // when the last sample was filled
  // The system timer raised to 1 ms, and the sleeper, while the streaming thread runs.
  std::unique_ptr<TimerResolution> timer_;
  std::unique_ptr<PreciseSleeper> sleeper_;
  CVideoData receiver_;
  CriticalSection shapeLock_;
  Shape shape_;
};

}  // namespace halvik::camera
