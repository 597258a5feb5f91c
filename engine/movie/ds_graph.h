// The movie graph: builds a filter graph from the movie timeline with a Sample Grabber in
// the video output that hands every frame to the frame sender and passes it on to a video
// renderer inside the preview window; plays, pauses, stops and seeks it; and while it is
// stopped or paused a thread of its own sends the still image instead; that thread also
// tells the sender which of the two reaches the cameras.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <atomic>

#include "common/dshow/media_type.h"
#include "common/win/owners.h"
#include "engine/movie/core/composition.h"
#include "engine/movie/render_engine.h"

namespace halvik::engine {

class CStoptimeScreenData;
class CDsGraph;

// Hands each grabbed frame to the graph's frame function. Lives inside the graph object,
// so it is not reference-counted.
class SampleGrabberCallback final : public ISampleGrabberCB {
 public:
  using FrameFunction = void (*)(CDsGraph* graph, double time, BYTE* buffer, long length,
                                 const BITMAPINFOHEADER& header);

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 2; }
  STDMETHODIMP SampleCB(double time, IMediaSample* sample) override;
  STDMETHODIMP BufferCB(double time, BYTE* buffer, long length) override;

  void Install(FrameFunction function, CDsGraph* graph) {
    function_ = function;
    graph_ = graph;
  }
  dshow::MediaType& ConnectedType() { return connected_; }

 private:
  dshow::MediaType connected_;
  FrameFunction function_ = nullptr;
  CDsGraph* graph_ = nullptr;
};

// Graph states (not the engine's public ones).
enum GraphState : int { kGraphNone = 0, kGraphStopped = 1, kGraphRunning = 2, kGraphPaused = 3 };

class CDsGraph {
 public:
  explicit CDsGraph(const CStoptimeScreenData* stillImage) : stillImage_(stillImage) {}
  virtual ~CDsGraph();
  CDsGraph(const CDsGraph&) = delete;
  CDsGraph& operator=(const CDsGraph&) = delete;

  // Set by the control object before a build.
  void SetDestination(int width, int height, double rate) {
    width_ = width;
    height_ = height;
    rate_ = rate;
  }
  void SetSendFlag(int send) { sendFlag_ = send; }

  // Builds the graph for the timeline and leaves it paused; 1 on success.
  int Build(const CompTimeline* timeline, HWND preview);
  int Run();
  int Pause();
  int Stop();
  // Position in 100-ns units; never lands in the last 5 ms. Keeps the state.
  int Seek(LONGLONG position);
  LONGLONG Position();
  int PlaceVideoWindow(const RECT& area);
  void TearDown();

  int State() const { return state_; }
  bool HasSender() const { return sender_ != nullptr; }

 private:
  bool BuildGrabberChain(IPin* groupOutput);
  bool BuildGroups(const CompTimeline& timeline);
  void AttachVideoWindow(HWND preview, const RECT& client);
  void StartStillThread();
  void StopStillThread();
  static void SendFrame(CDsGraph* graph, double time, BYTE* buffer, long length, const BITMAPINFOHEADER& header);
  static DWORD WINAPI StillThreadEntry(void* self);
  void StillLoop();

  const CStoptimeScreenData* stillImage_;
  int width_ = 0;
  int height_ = 0;
  double rate_ = 0.0;
  std::atomic<int> state_{kGraphNone};
  std::atomic<int> sendFlag_{1};
  void* sender_ = nullptr;

  ComPtr<IGraphBuilder> graph_;
  CRenderEngine renderEngine_;
  ComPtr<ICaptureGraphBuilder2> captureBuilder_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  ComPtr<IMediaSeeking> seeking_;
  ComPtr<IBaseFilter> grabber_;
  ComPtr<IVideoWindow> videoWindow_;
  SampleGrabberCallback callback_;

  UniqueHandle stillThread_;
  UniqueHandle stillStop_;
};

}  // namespace halvik::engine
