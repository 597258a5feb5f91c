// The video group's own transform filter: takes the decoder's 24-bit frames, scales them
// into frames of exactly the group's size with the aspect ratio kept (black bars), and
// delivers them at exactly the group's frame rate, repeating or dropping frames by their
// time stamps. Its output pin is the group's output pin. Frames are delivered on the
// upstream streaming thread, inside the input pin's Receive.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <memory>
#include <string>

#include "common/dshow/media_type.h"
#include "common/win/owners.h"
#include "engine/movie/core/composition.h"
#include "engine/movie/core/frame_rate_shaper.h"
#include "engine/movie/core/letterbox.h"

namespace halvik::engine {

class ShapingInputPin;
class ShapingOutputPin;

class CFrameShapingFilter final : public IBaseFilter {
 public:
  // A new filter with one reference, producing `format` at `rate` frames per second.
  static CFrameShapingFilter* Create(const VideoGroupFormat& format, double rate);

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

  IPin* InputPin() const;
  IPin* OutputPin() const;

  // Used by the pins.
  CriticalSection& StateLock() { return stateLock_; }
  FILTER_STATE State() const { return state_; }
  const dshow::MediaType& OutputType() const { return outputType_; }
  const VideoGroupFormat& Format() const { return format_; }
  // The input format is known: make the scaling tables. False for a format we cannot scale.
  bool ConfigureSource(const AM_MEDIA_TYPE& type);
  // Shapes one decoded frame and delivers the frames it becomes.
  HRESULT Receive(IMediaSample* sample);
  void Restart();
  void SetFlushing(bool flushing) { flushing_ = flushing; }

 private:
  CFrameShapingFilter(const VideoGroupFormat& format, double rate);
  ~CFrameShapingFilter();

  std::atomic<ULONG> refs_{1};
  CriticalSection stateLock_;
  CriticalSection receiveLock_;  // one frame at a time, and Stop waits for it
  FILTER_STATE state_ = State_Stopped;
  ComPtr<IReferenceClock> clock_;
  IFilterGraph* graph_ = nullptr;  // the graph owns us: no reference
  std::wstring name_;

  VideoGroupFormat format_;
  dshow::MediaType outputType_;
  FrameRateShaper shaper_;
  LetterboxScaler scaler_;
  bool discontinuity_ = true;
  std::atomic<bool> flushing_{false};
  std::unique_ptr<ShapingInputPin> input_;
  std::unique_ptr<ShapingOutputPin> output_;
};

}  // namespace halvik::engine
