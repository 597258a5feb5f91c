#include "camera/core/dovo_stream.h"

#include <amvideo.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <cstring>

#include "camera/core/dovo.h"
#include "camera/core/frame_copy.h"
#include "common/win/clock.h"

namespace halvik::camera {
namespace {

constexpr ULONG kVideoInfoSize = sizeof(VIDEOINFOHEADER);
static_assert(kVideoInfoSize == 88, "the format block every client expects");
constexpr long kBufferCount = 2;
// Pacing when the format carries no frame duration: 30 frames a second.
constexpr REFERENCE_TIME kFallbackPeriod = 333333;

// A stream this late is taken to have been paused or stalled, not held up for a few
// periods: its grid starts again from the next sample instead of skipping ahead.
constexpr LONGLONG kRestartAfter = 10'000'000;
// The timer wakes within about a millisecond; the last stretch to a due time is spent
// yielding, so the intervals between samples stay even.
constexpr LONGLONG kFinishStretch = 15'000;

const VIDEOINFOHEADER* VideoInfo(const AM_MEDIA_TYPE& type) {
  if (!type.pbFormat || type.cbFormat < kVideoInfoSize) return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
}

}  // namespace

CDovoStream::CDovoStream(CDovo* parent) : SourcePin(parent, L"Output"), parent_(parent) {
  receiver_.UpdateRegInfo();
  dshow::MediaType initial;
  if (GetMediaType(1, &initial) == S_OK) SetMediaType(initial.Get());
}

CDovoStream::~CDovoStream() {
  Inactive();  // no sample may be filled while the receiver goes away
  receiver_.EndThread(1000);
}

STDMETHODIMP CDovoStream::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IAMStreamConfig) {
    *result = static_cast<IAMStreamConfig*>(this);
  } else if (iid == IID_IKsPropertySet) {
    *result = static_cast<IKsPropertySet*>(this);
  } else {
    return SourcePin::QueryInterface(iid, result);
  }
  AddRef();
  return S_OK;
}

HRESULT CDovoStream::GetMediaType(int position, dshow::MediaType* type) {
  if (!type) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  if (position > 1) return VFW_S_NO_MORE_ITEMS;
  if (position == 0) return type->Set(CurrentMediaType().Get());

  const CamVideoInfo info = receiver_.OutputFormat();
  dshow::MediaType built;
  auto* video = reinterpret_cast<VIDEOINFOHEADER*>(built.AllocFormat(kVideoInfoSize));
  if (!video) return E_OUTOFMEMORY;
  BITMAPINFOHEADER& header = video->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = info.width;
  header.biHeight = info.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = BitmapImageSize(info.width, info.height);
  video->AvgTimePerFrame = FrameDuration(info.fps);
  AM_MEDIA_TYPE& mt = built.Get();
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_RGB24;
  mt.formattype = FORMAT_VideoInfo;
  mt.bTemporalCompression = FALSE;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = header.biSizeImage;
  *type = std::move(built);
  return S_OK;
}

HRESULT CDovoStream::CheckMediaType(const AM_MEDIA_TYPE& type) {
  return dshow::SameMediaType(type, CurrentMediaType().Get()) ? S_OK : E_INVALIDARG;
}

HRESULT CDovoStream::SetMediaType(const AM_MEDIA_TYPE& type) {
  const HRESULT hr = SourcePin::SetMediaType(type);
  Shape shape;
  if (const VIDEOINFOHEADER* video = VideoInfo(CurrentMediaType().Get())) {
    shape.width = video->bmiHeader.biWidth;
    shape.height = video->bmiHeader.biHeight;
    shape.bit = video->bmiHeader.biBitCount;
    shape.duration = video->AvgTimePerFrame;
  }
  CriticalSectionLock lock(shapeLock_);
  shape_ = shape;
  return hr;
}

CDovoStream::Shape CDovoStream::CurrentShape() {
  CriticalSectionLock lock(shapeLock_);
  return shape_;
}

HRESULT CDovoStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (!allocator || !request) return E_POINTER;
  CriticalSectionLock lock(Filter()->StateLock());
  const VIDEOINFOHEADER* video = VideoInfo(CurrentMediaType().Get());
  if (!video) return E_UNEXPECTED;
  // Two buffers, not one: a smart tee that a capture graph builder puts behind a lone
  // capture pin copies each sample into a second buffer of the same allocator, and with
  // a single buffer the client's graph would hang.
  request->cBuffers = kBufferCount;
  request->cbBuffer = static_cast<long>(video->bmiHeader.biSizeImage);
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CDovoStream::OnThreadCreate() {
  m_rtStreamPos = 0;
  index_ = 0;
  anchored_ = false;
  period_ = 0;
  // The pacing sleeps to within a millisecond, which the system's default timer would
  // round up to 15.6 ms: a whole period at 60 fps. Many clients run minimised, where
  // Windows 11 would drop the raised timer again.
  KeepTimerResolutionWhenHidden();
  timer_ = std::make_unique<TimerResolution>();
  sleeper_ = std::make_unique<PreciseSleeper>();
  // The receiver's window is made now, before the stream starts: made at the first
  // sample, its cost would stretch the first interval.
  if (!receiver_.Started()) receiver_.Init();
  return S_OK;
}

HRESULT CDovoStream::OnThreadDestroy() {
  sleeper_.reset();
  timer_.reset();
  receiver_.CloseSection();
  return S_OK;
}

bool CDovoStream::SleepPrecisely(LONGLONG due) {
  if (due - CounterNow() > kFinishStretch && !sleeper_->SleepUntil(due - kFinishStretch, WakeEvent())) return false;
  while (CounterNow() < due) {
    if (WaitForSingleObject(WakeEvent(), 0) == WAIT_OBJECT_0) return false;
    Sleep(0);
  }
  return true;
}

bool CDovoStream::WaitUntilDue() {
  const REFERENCE_TIME duration = CurrentShape().duration;
  const REFERENCE_TIME period = duration > 0 ? duration : kFallbackPeriod;
  if (period != period_) {
    period_ = period;
    anchored_ = false;
  }
  // The first sample of a run, or after a pause. In a graph with a clock the grid is the
  // graph's stream time, so that no sample is stamped ahead of it (a renderer would
  // hold it, and the samples after it would fall ever later); without one the grid
  // starts from this sample, which goes out at once.
  if (!anchored_ && !AnchorToClock()) return true;
  const LONGLONG now = CounterNow();
  LONGLONG due = origin_ + index_ * period + follower_.Offset();
  if (now - due > kRestartAfter) {
    anchored_ = false;
    if (!AnchorToClock()) return true;
    due = origin_ + index_ * period;
  }
  // Late by half a period or more (the thread was held up): skip the missed slots
  // instead of delivering them in a burst. Clients that stamp a sample by its arrival
  // on their clock would otherwise see two samples land on one frame of the grid.
  const LONGLONG skipped = SkippedPeriods(now - due, period);
  index_ += skipped;
  m_rtStreamPos += skipped * period;
  due += skipped * period;
  // The last sample went out late (held up after its wait, in its fill): the next one
  // keeps half a period from it, or the two would land on one frame time.
  while (due < lastFilled_ + period / 2) {
    ++index_;
    m_rtStreamPos += period;
    due += period;
  }
  if (due <= now || SleepPrecisely(due)) return true;
  anchored_ = false;  // paused or stopped: the next run starts a grid of its own
  return false;
}

bool CDovoStream::AnchorToClock() {
  REFERENCE_TIME start = 0, now = 0;
  const ComPtr<IReferenceClock> clock = Filter()->ClockAndStart(&start);
  if (!clock || FAILED(clock->GetTime(&now))) return false;
  // The graph's start on the performance counter: stream time 0. A thread that comes to
  // its first sample after that starts the grid from now instead: a late first sample
  // and the next on time would make a short first interval. Stamps then trail the
  // stream time a little, which no client holds a sample for.
  const LONGLONG counter = CounterNow();
  const LONGLONG graphStart = counter + (start - now) + index_ * (period_ > 0 ? period_ : kFallbackPeriod);
  Anchor((graphStart > counter ? graphStart : counter) - index_ * (period_ > 0 ? period_ : kFallbackPeriod));
  return true;
}

void CDovoStream::Anchor(LONGLONG origin) {
  origin_ = origin;
  anchored_ = true;
  firstOfGrid_ = true;
  follower_.Reset(period_ > 0 ? period_ : kFallbackPeriod);  // the phase is learnt anew
  lastShown_ = 0;
}

void CDovoStream::FollowProducer(const ReadResult& shown) {
  const LONGLONG period = period_ > 0 ? period_ : kFallbackPeriod;
  // Without a clock the grid runs from the moment this sample goes out.
  if (!anchored_) Anchor(CounterNow() - index_ * period);
  // A grid anchored before its first fill (the graph's start) starts where that sample
  // goes out: the first fill's cost (the first mapping, the first copy) would otherwise
  // come out of the first interval.
  if (firstOfGrid_) {
    const LONGLONG goesOut = CounterNow() - index_ * period;
    if (goesOut > origin_) origin_ = goesOut;
    firstOfGrid_ = false;
  }
  const bool fresh = shown.frameNumber != 0 && shown.frameNumber != lastShown_;
  follower_.Observe(origin_ + index_ * period, fresh ? static_cast<std::int64_t>(shown.publishedAt) : 0);
  lastShown_ = shown.frameNumber;
  ++index_;
  lastFilled_ = CounterNow();
}

HRESULT CDovoStream::FillBuffer(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  const Shape shape = CurrentShape();
  REFERENCE_TIME start = m_rtStreamPos;
  m_rtStreamPos += shape.duration;
  REFERENCE_TIME end = m_rtStreamPos;
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(TRUE);

  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const long size = sample->GetSize();
  ReadResult shown;
  if (data && size > 0) {
    sample->SetActualDataLength(size);
    Fill(data, static_cast<std::size_t>(size), shape, &shown);
  }
  FollowProducer(shown);
  return S_OK;
}

void CDovoStream::Fill(BYTE* data, std::size_t length, const Shape& shape, ReadResult* shown) {
  if (!receiver_.Started()) receiver_.Init();
  // The section needs no receiver window: a client whose window is slow to come (a busy
  // or an emulated one) shows the producer's frames from its first sample.
  if (receiver_.FillSample(data, length, shape.width, shape.height, shape.bit, shown) == 1) return;
  // Nothing usable: the tile once no sender shows signs of life (or none ever did),
  // black while one sends frames the camera cannot show or none fresh.
  if (!receiver_.SenderAlive(GetTickCount()) &&
      DrawLogoTile(receiver_.Logo(), data, length, shape.width, shape.height))
    return;
  std::memset(data, 0, length);
}

STDMETHODIMP CDovoStream::SetFormat(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  if (type->subtype != MEDIASUBTYPE_RGB24) return VFW_E_INVALIDMEDIATYPE;
  // The pin reads the block as a VIDEOINFOHEADER and sizes its buffers from it.
  const VIDEOINFOHEADER* video = VideoInfo(*type);
  if (!video) return VFW_E_INVALIDMEDIATYPE;
  const std::int64_t pixels = static_cast<std::int64_t>(video->bmiHeader.biWidth) * video->bmiHeader.biHeight * 3;
  if (static_cast<std::int64_t>(video->bmiHeader.biSizeImage) < pixels) return VFW_E_INVALIDMEDIATYPE;

  // A reference of our own: the graph may leave the filter once the lock is released.
  ComPtr<IFilterGraph> graph;
  {
    CriticalSectionLock lock(Filter()->StateLock());
    const HRESULT hr = SetMediaType(*type);
    if (FAILED(hr)) return hr;
    if (IsConnected() && Filter()->Graph()) graph = ComPtr<IFilterGraph>(Filter()->Graph());
  }
  if (graph) graph->Reconnect(static_cast<IPin*>(this));  // its result does not change ours
  return S_OK;
}

STDMETHODIMP CDovoStream::GetFormat(AM_MEDIA_TYPE** type) {
  if (!type) return E_POINTER;
  CriticalSectionLock lock(Filter()->StateLock());
  *type = dshow::CreateMediaTypeCopy(CurrentMediaType().Get());
  return *type ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CDovoStream::GetNumberOfCapabilities(int* count, int* size) {
  if (!count || !size) return E_POINTER;
  *count = 1;
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

STDMETHODIMP CDovoStream::GetStreamCaps(int, AM_MEDIA_TYPE** type, BYTE* caps) {
  if (!type || !caps) return E_POINTER;
  const CamVideoInfo info = receiver_.OutputFormat();
  const std::uint32_t imageSize = BitmapImageSize(info.width, info.height);

  dshow::MediaType offered;
  {
    CriticalSectionLock lock(Filter()->StateLock());
    offered = CurrentMediaType();
  }
  // Keep the current block's first 88 bytes (its frame duration among them).
  VIDEOINFOHEADER kept{};
  if (const VIDEOINFOHEADER* current = VideoInfo(offered.Get())) kept = *current;
  auto* video = reinterpret_cast<VIDEOINFOHEADER*>(offered.AllocFormat(kVideoInfoSize));
  if (!video) return E_OUTOFMEMORY;
  *video = kept;
  video->rcSource = RECT{};
  video->rcTarget = RECT{};
  BITMAPINFOHEADER& header = video->bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = info.width;
  header.biHeight = info.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = imageSize;
  header.biClrImportant = 0;
  AM_MEDIA_TYPE& mt = offered.Get();
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_RGB24;
  mt.formattype = FORMAT_VideoInfo;
  mt.bFixedSizeSamples = FALSE;
  mt.bTemporalCompression = FALSE;
  mt.lSampleSize = imageSize;

  AM_MEDIA_TYPE* result = dshow::CreateMediaTypeCopy(mt);
  if (!result) return E_OUTOFMEMORY;

  VIDEO_STREAM_CONFIG_CAPS filled{};
  const SIZE frame{info.width, info.height};
  filled.guid = FORMAT_VideoInfo;
  filled.VideoStandard = 0;
  filled.InputSize = filled.MinCroppingSize = filled.MaxCroppingSize = frame;
  filled.MinOutputSize = filled.MaxOutputSize = frame;
  filled.CropGranularityX = 80;
  filled.CropGranularityY = 60;
  filled.MinFrameInterval = 200'000;
  filled.MaxFrameInterval = 50'000'000;
  const std::int64_t area = static_cast<std::int64_t>(info.width) * info.height;
  filled.MinBitsPerSecond = static_cast<LONG>(area * 24 / 5);
  filled.MaxBitsPerSecond = static_cast<LONG>(area * 1200);
  std::memcpy(caps, &filled, sizeof filled);
  *type = result;
  return S_OK;
}

STDMETHODIMP CDovoStream::Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) { return E_NOTIMPL; }

STDMETHODIMP CDovoStream::Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD dataLength,
                              DWORD* returned) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (!data && !returned) return E_POINTER;
  if (returned) *returned = sizeof(GUID);
  if (!data) return S_OK;
  if (dataLength < sizeof(GUID)) return E_UNEXPECTED;
  std::memcpy(data, &PIN_CATEGORY_CAPTURE, sizeof(GUID));
  return S_OK;
}

STDMETHODIMP CDovoStream::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

}  // namespace halvik::camera
