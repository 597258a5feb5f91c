// A client's capture graph for the camera tests and the benchmark: camera filter ->
// Sample Grabber -> Null Renderer, run by the caller's thread, with every delivered
// sample's time stamps and bytes recorded for the test to inspect.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <condition_variable>
#include <vector>

#include "common/win/owners.h"

namespace halvik::test {

struct CapturedSample {
  REFERENCE_TIME start = 0, end = 0;
  bool hasTime = false;
  DWORD tick = 0;          // when it arrived
  LONGLONG counter = 0;    // the same, from the performance counter
  REFERENCE_TIME clock = -1;  // the same, on the graph's clock as a recorder stamps it (-1: none)
  bool held = false;       // the client held the streaming thread up after this one
  std::vector<std::uint8_t> bytes;
};

class CaptureGraph {
 public:
  CaptureGraph();
  ~CaptureGraph();
  CaptureGraph(const CaptureGraph&) = delete;
  CaptureGraph& operator=(const CaptureGraph&) = delete;

  // Builds camera -> grabber -> null renderer. With `captureBuilder`, the capture graph
  // builder finds the camera's capture pin and renders it, as capture applications do.
  HRESULT Build(IBaseFilter* camera, bool captureBuilder = false);
  HRESULT Run();
  HRESULT Stop();

  // The camera's output pin and its IAMStreamConfig.
  IPin* CameraPin() const { return cameraPin_.Get(); }
  IGraphBuilder* Graph() const { return graph_.Get(); }
  // The connection's media type as the grabber sees it.
  bool ConnectedSize(LONG* width, LONG* height);

  // Waits for a sample that satisfies `accept` (all others are dropped); false on timeout.
  bool WaitFor(const std::function<bool(const CapturedSample&)>& accept, DWORD timeoutMs,
               CapturedSample* found = nullptr);
  // Drops every sample recorded so far.
  void Clear();
  std::vector<CapturedSample> Take();
  // Keeps at most this many leading bytes of each sample (the benchmark needs few).
  void SetKeepBytes(size_t keep) { keepBytes_ = keep; }
  long Count() const { return count_; }
  // The client's callback blocks the camera's streaming thread for `ms` after the next
  // sample, as a busy client application does.
  void HoldNextSample(DWORD ms) { holdNextMs_ = ms; }

 private:
  class Callback;
  void OnSample(IMediaSample* sample);

  ComPtr<IGraphBuilder> graph_;
  ComPtr<IBaseFilter> grabberFilter_, nullRenderer_;
  ComPtr<IPin> cameraPin_;
  Callback* callback_ = nullptr;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<CapturedSample> samples_;
  size_t keepBytes_ = static_cast<size_t>(-1);
  std::atomic<long> count_{0};
  std::atomic<DWORD> holdNextMs_{0};
  // The graph's clock, taken when it runs; read by the streaming thread's callback.
  ComPtr<IReferenceClock> clock_;
  std::mutex clockLock_;
};

// The registered camera as a client finds it: the video-input-device category's entry
// with this friendly name, bound to a filter. Null when it is not there.
ComPtr<IBaseFilter> FindCamera(const wchar_t* friendlyName);

}  // namespace halvik::test
