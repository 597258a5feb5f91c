/*
 * Runs a camera filter in a DirectShow graph that ends in a Null Renderer and records its samples
 * as they pass a Sample Grabber. Build creates and connects the graph, and Run fails with
 * E_UNEXPECTED until that has happened. Samples then come in on the streaming thread, through
 * Callback into OnSample, which queues them under lock_. The test's thread empties the same queue
 * with WaitFor, Take or Clear. FindCamera stands apart: it looks up an installed video input
 * device by its friendly name.
 */
#include "camera/tests/capture_graph.h"

#include <qedit.h>
#include <uuids.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/dshow/qedit_ids.h"

namespace halvik::test {

namespace {
constexpr size_t kSmallSample = 4096;
// Queue limits, chosen in OnSample by keepBytes_: up to 4096 bytes kept per sample allows 100000
// entries, anything larger only 100, because whole frames run to megabytes each.
constexpr size_t kMaxSmall = 100000;
constexpr size_t kMaxWhole = 100;
}  // namespace

// Reference counted apart from CaptureGraph because the grabber holds a reference of its own and
// may release it later than the owner's destructor runs.
class CaptureGraph::Callback final : public ISampleGrabberCB {
 public:
  explicit Callback(CaptureGraph* owner) : owner_(owner) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(ISampleGrabberCB)) {
      *result = static_cast<ISampleGrabberCB*>(this);
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is copied first, since refs_ no longer exists once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP SampleCB(double, IMediaSample* sample) override {
    if (CaptureGraph* owner = owner_.load()) owner->OnSample(sample);
    return S_OK;
  }
  STDMETHODIMP BufferCB(double, BYTE*, long) override { return S_OK; }
  // After this a late SampleCB finds a null owner and drops the sample instead of calling into a
  // destroyed graph.
  void Detach() { owner_ = nullptr; }

 private:
  // Starts at 1 for the reference CaptureGraph holds and gives up in its destructor.
  std::atomic<ULONG> refs_{1};
  std::atomic<CaptureGraph*> owner_;
};

CaptureGraph::CaptureGraph() : callback_(new Callback(this)) {}

CaptureGraph::~CaptureGraph() {
  // Stop comes first so that streaming ends while the owner is still whole; only then is the
  // callback cut off and released.
  Stop();
  callback_->Detach();
  callback_->Release();
}

HRESULT CaptureGraph::Build(IBaseFilter* camera, bool captureBuilder) {
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph_.PutVoid());
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(dshow::kClsidSampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                        grabberFilter_.PutVoid());
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(dshow::kClsidNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                        nullRenderer_.PutVoid());
  if (FAILED(hr)) return hr;

  ComPtr<ISampleGrabber> grabber;
  hr = grabberFilter_->QueryInterface(__uuidof(ISampleGrabber), grabber.PutVoid());
  if (FAILED(hr)) return hr;
  AM_MEDIA_TYPE wanted{};
  wanted.majortype = MEDIATYPE_Video;
  // Only the major type and subtype are set, so the camera must deliver RGB24 but may connect at
  // whatever size it offers.
  wanted.subtype = MEDIASUBTYPE_RGB24;
  grabber->SetMediaType(&wanted);
  grabber->SetBufferSamples(FALSE);
  grabber->SetOneShot(FALSE);
  // 0 selects SampleCB, which hands over the sample itself with its times; 1 would select
  // BufferCB.
  grabber->SetCallback(callback_, 0);

  if (FAILED(hr = graph_->AddFilter(camera, L"Camera"))) return hr;
  if (FAILED(hr = graph_->AddFilter(grabberFilter_.Get(), L"Grabber"))) return hr;
  if (FAILED(hr = graph_->AddFilter(nullRenderer_.Get(), L"Null"))) return hr;

  ComPtr<IEnumPins> pins;
  camera->EnumPins(pins.Put());
  // The first pin the camera enumerates is taken as its output; ConnectedSize reads the format
  // from it later.
  if (!pins || pins->Next(1, cameraPin_.Put(), nullptr) != S_OK) return E_FAIL;

  if (captureBuilder) {
    ComPtr<ICaptureGraphBuilder2> builder;
    hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                          builder.PutVoid());
    if (FAILED(hr)) return hr;
    builder->SetFiltergraph(graph_.Get());
    return builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera, grabberFilter_.Get(),
                                 nullRenderer_.Get());
  }
  // Finds a filter's first pin of the given direction, connected or not; Detach passes the
  // reference on to the caller.
  const auto firstPin = [](IBaseFilter* filter, PIN_DIRECTION direction, IPin** out) {
    ComPtr<IEnumPins> e;
    filter->EnumPins(e.Put());
    ComPtr<IPin> pin;
    while (e && e->Next(1, pin.Put(), nullptr) == S_OK) {
      PIN_DIRECTION dir;
      pin->QueryDirection(&dir);
      if (dir == direction) {
        *out = pin.Detach();
        return S_OK;
      }
    }
    return E_FAIL;
  };
  ComPtr<IPin> grabIn, grabOut, nullIn;
  if (FAILED(hr = firstPin(grabberFilter_.Get(), PINDIR_INPUT, grabIn.Put()))) return hr;
  if (FAILED(hr = firstPin(grabberFilter_.Get(), PINDIR_OUTPUT, grabOut.Put()))) return hr;
  if (FAILED(hr = firstPin(nullRenderer_.Get(), PINDIR_INPUT, nullIn.Put()))) return hr;
  // ConnectDirect adds no converter in between, so a camera that cannot agree on RGB24 with the
  // grabber fails here.
  if (FAILED(hr = graph_->ConnectDirect(cameraPin_.Get(), grabIn.Get(), nullptr))) return hr;
  if (FAILED(hr = graph_->ConnectDirect(grabOut.Get(), nullIn.Get(), nullptr))) return hr;
  // The clock Run would choose, chosen now so that samples can be timed on it from the
  // first (a test may still take it away before running).
  return graph_->SetDefaultSyncSource();
}

HRESULT CaptureGraph::Run() {
  ComPtr<IMediaControl> control;
  HRESULT hr = graph_ ? graph_.As(&control) : E_UNEXPECTED;
  if (FAILED(hr)) return hr;
  {
    ComPtr<IMediaFilter> filter;
    ComPtr<IReferenceClock> clock;
    if (SUCCEEDED(graph_.As(&filter))) filter->GetSyncSource(clock.Put());
    std::lock_guard<std::mutex> guard(clockLock_);
    // Fetched before the graph runs, so that the very first sample can already be timed.
    clock_ = std::move(clock);
  }
  hr = control->Run();
  // S_FALSE means the filters are still on their way to running; GetState waits up to 5 seconds
  // for them and its result replaces this one.
  if (hr == S_FALSE) {
    OAFilterState state;
    hr = control->GetState(5000, &state);
  }
  return hr;
}

HRESULT CaptureGraph::Stop() {
  // Without a graph there is nothing to stop, which lets the destructor call this even if Build
  // never ran.
  if (!graph_) return S_FALSE;
  ComPtr<IMediaControl> control;
  if (FAILED(graph_.As(&control))) return E_UNEXPECTED;
  return control->Stop();
}

// Leaves width and height untouched when it returns false.
bool CaptureGraph::ConnectedSize(LONG* width, LONG* height) {
  AM_MEDIA_TYPE type{};
  if (!cameraPin_ || FAILED(cameraPin_->ConnectionMediaType(&type))) return false;
  bool ok = false;
  if (type.cbFormat >= sizeof(VIDEOINFOHEADER) && type.pbFormat) {
    const auto* video = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
    *width = video->bmiHeader.biWidth;
    *height = video->bmiHeader.biHeight;
    ok = true;
  }
  // The caller owns the format block and pUnk that ConnectionMediaType fills in, so both are
  // released whether or not the size could be read.
  CoTaskMemFree(type.pbFormat);
  if (type.pUnk) type.pUnk->Release();
  return ok;
}

void CaptureGraph::OnSample(IMediaSample* sample) {
  ++count_;
  CapturedSample captured;
  captured.tick = GetTickCount();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  captured.counter = now.QuadPart;
  {
    std::lock_guard<std::mutex> guard(clockLock_);
    if (clock_ && FAILED(clock_->GetTime(&captured.clock))) captured.clock = -1;
  }
  // Only S_OK counts: a sample with a start but no stop time returns another success code and is
  // marked as having no time.
  captured.hasTime = sample->GetTime(&captured.start, &captured.end) == S_OK;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const long length = sample->GetActualDataLength();
  // The length is checked above zero first, because a negative one would become huge as size_t.
  if (data && length > 0) captured.bytes.assign(data, data + std::min<size_t>(length, keepBytes_));
  // Reading and clearing in one step makes a requested hold apply to exactly one sample.
  const DWORD holdMs = holdNextMs_.exchange(0);
  captured.held = holdMs != 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    samples_.push_back(std::move(captured));
    // A test that stops looking must not make the client grow without end.
    if (samples_.size() > (keepBytes_ <= kSmallSample ? kMaxSmall : kMaxWhole)) samples_.pop_front();
    arrived_.notify_all();
  }
  // Sleeps after lock_ is released, so a test can already take the held sample while the camera's
  // thread is blocked.
  if (holdMs) Sleep(holdMs);  // on the camera's streaming thread, which delivers the sample
}

// Samples that accept turns down are removed for good, as are those before the match; later ones
// stay queued. accept runs with lock_ held, so it must not call WaitFor, Take or Clear.
bool CaptureGraph::WaitFor(const std::function<bool(const CapturedSample&)>& accept, DWORD timeoutMs,
                           CapturedSample* found) {
  const DWORD start = GetTickCount();
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    while (!samples_.empty()) {
      CapturedSample sample = std::move(samples_.front());
      samples_.pop_front();
      if (accept(sample)) {
        if (found) *found = std::move(sample);
        return true;
      }
    }
    // Unsigned subtraction stays right when the tick count wraps. With a timeout of 0 the queue is
    // still searched once.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    arrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs - elapsed));
  }
}

void CaptureGraph::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  samples_.clear();
}

std::vector<CapturedSample> CaptureGraph::Take() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<CapturedSample> taken(std::make_move_iterator(samples_.begin()),
                                    std::make_move_iterator(samples_.end()));
  samples_.clear();
  return taken;
}

ComPtr<IBaseFilter> FindCamera(const wchar_t* friendlyName) {
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              devices.PutVoid())))
    return nullptr;
  ComPtr<IEnumMoniker> monikers;
  // An empty category gives S_FALSE and no enumerator, so SUCCEEDED would not be enough here.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.Put(), 0) != S_OK || !monikers)
    return nullptr;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.Put(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid()))) continue;
    VARIANT name;
    VariantInit(&name);
    const bool match = SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR &&
                       std::wcscmp(name.bstrVal, friendlyName) == 0;
    VariantClear(&name);
    if (!match) continue;
    ComPtr<IBaseFilter> filter;
    // If a matching device cannot be bound, the search goes on to the next one of the same name.
    if (SUCCEEDED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.PutVoid()))) return filter;
  }
  return nullptr;
}

}  // namespace halvik::test
