/*
 * Plays a composition timeline through a DirectShow graph and feeds its frames to the sender, with
 * a still image taking over while the graph is paused or stopped. Frames travel from the render
 * engine's output pin through the sample grabber to BufferCB and SendFrame, and on to a video
 * renderer. A second thread runs StillLoop, which reads state_ and sendFlag_ to decide what the
 * sender is told and whether it must supply the picture itself. Build works only from kGraphNone,
 * and TearDown leads back there.
 */
#include "engine/movie/ds_graph.h"

#include <cstring>

#include "common/trace.h"
#include "common/dshow/qedit_ids.h"
#include "engine/movie/graph_seek.h"
#include "engine/win/sender_handle.h"
#include "engine/win/stoptime_screen.h"
#include "sender/sorrel.h"

namespace halvik::engine {
namespace {

// While the graph stands still the image is sent again after each such wait, so at most about 20
// times a second.
constexpr DWORD kStillIntervalMs = 50;
constexpr DWORD kStillStopWaitMs = 3000;
constexpr LONGLONG kEndGuard = 50000;  // a seek never lands in the last 5 ms
// The rate published for a movie is always 30, whatever the destination rate.
constexpr std::int32_t kMovieFps = 30;

// Returns the first video or audio type the pin offers, and GUID_NULL when it offers neither or
// cannot list its types.
GUID MajorTypeOf(IPin* pin) {
  ComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Put()))) return GUID_NULL;
  AM_MEDIA_TYPE* type = nullptr;
  GUID major = GUID_NULL;
  while (major == GUID_NULL && types->Next(1, &type, nullptr) == S_OK) {
    if (type->majortype == MEDIATYPE_Video || type->majortype == MEDIATYPE_Audio) major = type->majortype;
    // Each type handed out by Next belongs to the caller, so it is freed on every round, the
    // matching one included.
    dshow::DeleteMediaType(type);
  }
  return major;
}

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put()))) return {};
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
    PIN_DIRECTION direction;
    if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted) return pin;
  }
  return {};
}

}  // namespace

// ---- grabber callback ----

HRESULT SampleGrabberCallback::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ISampleGrabberCB) {
    *result = static_cast<ISampleGrabberCB*>(this);
    return S_OK;
  }
  *result = nullptr;
  return E_NOTIMPL;
}

HRESULT SampleGrabberCallback::SampleCB(double, IMediaSample*) { return E_NOTIMPL; }

HRESULT SampleGrabberCallback::BufferCB(double time, BYTE* buffer, long length) {
  const AM_MEDIA_TYPE& type = connected_.Get();
  // The type was stored when the grabber was connected. Its format block is read as a
  // VIDEOINFOHEADER below, so both the format type and the block's size have to be right first.
  if (type.majortype != MEDIATYPE_Video || type.formattype != FORMAT_VideoInfo ||
      type.cbFormat < sizeof(VIDEOINFOHEADER) || !type.pbFormat)
    return VFW_E_INVALIDMEDIATYPE;
  if (function_)
    function_(graph_, time, buffer, length, reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader);
  return S_OK;
}

// ---- the graph ----

CDsGraph::~CDsGraph() { TearDown(); }

// Called through the grabber callback on a streaming thread, with the graph pointer that Build
// installed. Frames are dropped unless a sender is open and sendFlag_ is 1, so the preview can
// play without anything being sent.
void CDsGraph::SendFrame(CDsGraph* graph, double, BYTE* buffer, long length, const BITMAPINFOHEADER& header) {
  if (!graph || !graph->sender_ || graph->sendFlag_ != 1 || !buffer || length <= 0) return;
  const CamVideoInfo info{header.biWidth, header.biHeight, header.biBitCount, kMovieFps};
  Sorrel_SetData(graph->sender_, buffer, static_cast<unsigned>(length), &info);
}

int CDsGraph::Build(const CompTimeline* timeline, HWND preview) {
  if (!timeline || state_ != kGraphNone) return 0;
  // This is neither Paused nor Stopped, so the still thread started below sends no image until the
  // graph has been paused. It also makes a second call to Build return 0.
  state_ = kGraphRunning;  // while building
  RECT client{};
  if (preview) GetClientRect(preview, &client);

  if (!sender_) sender_ = OpenSender();  // none: the movie plays in the preview only
  callback_.Install(&CDsGraph::SendFrame, this);
  StartStillThread();
  Sleep(1000);

  // The order matters, as each step uses what the ones before it made: the engine needs graph and
  // timeline before its front end is connected, and BuildGroups needs the capture builder to be
  // attached to the graph. The first failure skips the rest, and TearDown then clears up what
  // exists. From ConnectFrontEnd only E_FAIL stops the chain; after other codes BuildGroups
  // decides by the pins it gets.
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                       graph_.PutVoid())) &&
            SUCCEEDED(renderEngine_.SetFilterGraph(graph_.Get())) &&
            SUCCEEDED(renderEngine_.SetTimelineObject(timeline)) && renderEngine_.ConnectFrontEnd() != E_FAIL &&
            SUCCEEDED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC, IID_ICaptureGraphBuilder2,
                                       captureBuilder_.PutVoid())) &&
            SUCCEEDED(captureBuilder_->SetFiltergraph(graph_.Get())) && BuildGroups(*timeline) &&
            SUCCEEDED(graph_->QueryInterface(IID_IMediaControl, control_.PutVoid())) &&
            SUCCEEDED(graph_->QueryInterface(IID_IVideoWindow, videoWindow_.PutVoid())) &&
            SUCCEEDED(graph_->QueryInterface(IID_IMediaEventEx, events_.PutVoid())) &&
            SUCCEEDED(graph_->QueryInterface(IID_IMediaSeeking, seeking_.PutVoid()));
  if (ok) {
    // Media time counts in 100-ns units, the unit of kEndGuard and of the positions in Seek and
    // Position.
    seeking_->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    if (preview) AttachVideoWindow(preview, client);
    control_->Pause();
    // From here on StillLoop sees a paused graph and sends the still image until Run succeeds.
    state_ = kGraphPaused;
    if (sender_) {
      const CamVideoInfo format{width_, height_, 24, kMovieFps};
      Sorrel_SetFormat(sender_, &format);
    }
  }
  // The diagnostic graph file needs the editing services' XML writer, which this system
  // does not have; its absence is ignored like the writer's result.
  if (!ok) {
    TearDown();
    return 0;
  }
  return 1;
}

bool CDsGraph::BuildGroups(const CompTimeline& timeline) {
  const int groups = static_cast<int>(timeline.groups.size());
  if (groups <= 0) return false;
  bool video = false;
  for (int i = 0; i < groups; ++i) {
    ComPtr<IPin> pin;
    // A group without a pin is passed over rather than failing the build; only a missing video
    // group does that, through the result at the end.
    if (renderEngine_.GetGroupOutputPin(i, pin.Put()) != S_OK || !pin) continue;
    const GUID major = MajorTypeOf(pin.Get());
    if (major == MEDIATYPE_Video) {
      if (!BuildGrabberChain(pin.Get())) return false;
      video = true;
    } else if (major == MEDIATYPE_Audio) {
      // Without a sound device the sound cannot be rendered; the movie still plays.
      const HRESULT hr = graph_->Render(pin.Get());
      if (FAILED(hr)) Trace("Movie sound not rendered (0x%08lX); playing video only", static_cast<unsigned long>(hr));
    }
  }
  // Sound alone would make a graph that never sends a frame to the camera.
  return video;
}

bool CDsGraph::BuildGrabberChain(IPin* groupOutput) {
  ComPtr<ISampleGrabber> control;
  if (FAILED(CoCreateInstance(dshow::kClsidSampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              grabber_.PutVoid())) ||
      FAILED(grabber_->QueryInterface(IID_ISampleGrabber, control.PutVoid())))
    return false;
  AM_MEDIA_TYPE wanted{};
  // Set before the pins are connected, because the grabber accepts only this type while the
  // connection is negotiated. Size and format block are left open.
  wanted.majortype = MEDIATYPE_Video;
  wanted.subtype = MEDIASUBTYPE_RGB24;
  if (FAILED(control->SetMediaType(&wanted)) || FAILED(graph_->AddFilter(grabber_.Get(), L"SanpleGrabber")))
    return false;
  ComPtr<IPin> grabberIn = FirstPin(grabber_.Get(), PINDIR_INPUT);
  // Unlike ConnectDirect, Connect may insert filters in between, so a group that does not deliver
  // RGB24 itself can still be converted.
  if (!grabberIn || FAILED(graph_->Connect(groupOutput, grabberIn.Get()))) return false;

  // One-shot mode would stop the graph after the first sample. Buffering is not needed either,
  // since the callback is handed each frame directly.
  control->SetOneShot(FALSE);
  control->SetBufferSamples(FALSE);
  control->SetCallback(&callback_, 1);
  dshow::MediaType connected;
  // The full type, with the picture's size, is known only once the pins are connected. BufferCB
  // takes the bitmap header for every frame from this copy.
  if (SUCCEEDED(control->GetConnectedMediaType(&connected.Get()))) callback_.ConnectedType() = connected;

  ComPtr<IPin> grabberOut = FirstPin(grabber_.Get(), PINDIR_OUTPUT);
  if (!grabberOut) return false;
  // The legacy video renderer draws inside a child window of ours; other renderers may
  // draw nothing once reparented, so it is chosen instead of the default one.
  ComPtr<IBaseFilter> renderer;
  if (SUCCEEDED(CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                 renderer.PutVoid())) &&
      SUCCEEDED(graph_->AddFilter(renderer.Get(), L"Video Renderer")) &&
      SUCCEEDED(captureBuilder_->RenderStream(nullptr, nullptr, grabberOut.Get(), nullptr, renderer.Get())))
    return true;
  // Takes out the renderer that could not be connected before the builder is left to choose one
  // itself.
  if (renderer) graph_->RemoveFilter(renderer.Get());
  return SUCCEEDED(captureBuilder_->RenderStream(nullptr, nullptr, grabberOut.Get(), nullptr, nullptr));
}

// As a child of the preview the video window is placed in the preview's client coordinates, and
// MessageDrain passes its mouse and keyboard messages on to the preview.
void CDsGraph::AttachVideoWindow(HWND preview, const RECT& client) {
  videoWindow_->put_Owner(reinterpret_cast<OAHWND>(preview));
  videoWindow_->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS);
  videoWindow_->SetWindowPosition(client.left, client.top, client.right - client.left, client.bottom - client.top);
  videoWindow_->put_AutoShow(OATRUE);
  videoWindow_->put_MessageDrain(reinterpret_cast<OAHWND>(preview));
}

int CDsGraph::Run() {
  if (state_ == kGraphRunning) return 1;
  // The state changes only after the graph has accepted the call; on a failure StillLoop goes on
  // as before.
  if (!control_ || FAILED(control_->Run())) return 0;
  state_ = kGraphRunning;
  return 1;
}

int CDsGraph::Pause() {
  if (state_ == kGraphPaused) return 1;
  const bool ok = control_ && SUCCEEDED(control_->Pause());
  state_ = kGraphPaused;
  return ok ? 1 : 0;
}

int CDsGraph::Stop() {
  if (state_ == kGraphStopped) return 1;
  if (control_) control_->Stop();
  state_ = kGraphStopped;
  return 1;
}

int CDsGraph::Seek(LONGLONG position) {
  if (!seeking_) return 0;
  LONGLONG stop = 0;
  // With a stop position of 100000000 (10 s), a seek to the end lands at 99950000. A movie of 5 ms
  // or less is not limited, as the result would be zero or negative.
  if (SUCCEEDED(seeking_->GetStopPosition(&stop)) && stop > kEndGuard && position > stop - kEndGuard)
    position = stop - kEndGuard;
  return SeekGraph(control_.Get(), seeking_.Get(), events_.Get(), position, state_.load());
}

LONGLONG CDsGraph::Position() {
  LONGLONG position = 0;
  if (!seeking_ || FAILED(seeking_->GetCurrentPosition(&position))) return 0;
  return position;
}

// The area is relative to the preview that owns the window; its right and bottom edges are turned
// into a width and a height for the call.
int CDsGraph::PlaceVideoWindow(const RECT& area) {
  if (!videoWindow_) return 0;
  videoWindow_->put_AutoShow(OATRUE);
  if (FAILED(videoWindow_->SetWindowPosition(area.left, area.top, area.right - area.left, area.bottom - area.top)))
    return 0;
  videoWindow_->put_Visible(OATRUE);
  long windowState = 0;
  videoWindow_->get_WindowState(&windowState);
  videoWindow_->put_WindowState(windowState | SW_SHOW);
  videoWindow_->SetWindowForeground(OATRUE);
  return 1;
}

// Runs from the destructor and after a failed Build, so it has to cope with a graph of which only
// some parts exist. The graph is stopped first, which ends the frame callbacks, and the still
// thread next; both use the sender, which is therefore closed near the end.
void CDsGraph::TearDown() {
  if (state_ != kGraphStopped && control_) {
    control_->Stop();
    state_ = kGraphStopped;
  }
  StopStillThread();
  if (videoWindow_) {
    // Detach from the preview before the renderer's window goes away.
    videoWindow_->put_Visible(OAFALSE);
    videoWindow_->put_Owner(0);
  }
  grabber_.Reset();
  control_.Reset();
  videoWindow_.Reset();
  events_.Reset();
  seeking_.Reset();
  renderEngine_.ScrapIt();
  captureBuilder_.Reset();
  // Released after the interfaces obtained from it and after the engine and capture builder that
  // work on it.
  graph_.Reset();
  if (sender_) {
    Sorrel_UnInitialize(sender_);
    sender_ = nullptr;
  }
  // Build accepts no other state, so this is what allows the next movie to be built.
  state_ = kGraphNone;
}

void CDsGraph::StartStillThread() {
  if (stillThread_) return;
  // A manual-reset event, so once set it stays set until StopStillThread has closed it.
  stillStop_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!stillStop_) return;
  // The thread works on this object directly, so it has to end before the object does; the
  // destructor sees to that through TearDown.
  stillThread_.Reset(CreateThread(nullptr, 0, &CDsGraph::StillThreadEntry, this, 0, nullptr));
  if (stillThread_) SetThreadPriority(stillThread_.Get(), THREAD_PRIORITY_BELOW_NORMAL);
}

void CDsGraph::StopStillThread() {
  if (!stillThread_) return;
  // StillLoop waits on this event between rounds, so it leaves at once instead of sleeping out its
  // interval.
  SetEvent(stillStop_.Get());
  if (WaitForSingleObject(stillThread_.Get(), kStillStopWaitMs) != WAIT_OBJECT_0)
    TerminateThread(stillThread_.Get(), 0xFFFFFFFF);
  stillThread_.Reset();
  stillStop_.Reset();
}

DWORD WINAPI CDsGraph::StillThreadEntry(void* self) {
  static_cast<CDsGraph*>(self)->StillLoop();
  return 0;
}

void CDsGraph::StillLoop() {
  // Holds the last state sent, so that Sorrel_SetState is called on a change and not on every
  // round.
  int published = -1;
  do {
    // Read once per round, so that the announced state and the choice to send the image rest on
    // the same value even if another thread changes state_ meanwhile.
    const int state = state_;
    const bool still = state == kGraphStopped || state == kGraphPaused;
    // What the cameras get: the graph's frames, the still image, or nothing at all while
    // only the preview is fed (then they show that no sender is there).
    const int sending = sendFlag_ != 1 ? SORREL_STATE_STOPPED : !still ? SORREL_STATE_SENDING : SORREL_STATE_STILL_IMAGE;
    if (sender_ && sending != published) {
      Sorrel_SetState(sender_, sending);
      published = sending;
    }
    // While the graph runs the frames come from SendFrame instead, so in that state this thread
    // only announces the state.
    if (still && sender_ && stillImage_ && sendFlag_ == 1) {
      // A snapshot: a rebuild on the caller's thread cannot free the pixels under us.
      const auto image = stillImage_->Image();
      if (image && !image->Empty()) {
        const DibHeader header = image->Header();
        const CamVideoInfo info{header.width, header.height, header.bitCount, kMovieFps};
        Sorrel_SetData(sender_, image->Bits(), static_cast<unsigned>(image->ImageSize()), &info);
      }
    }
  } while (WaitForSingleObject(stillStop_.Get(), kStillIntervalMs) == WAIT_TIMEOUT);
}

}  // namespace halvik::engine
