#include "engine/movie/frame_shaping_filter.h"

#include <dshow.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "common/dshow/enumerators.h"
#include "engine/movie/frame_shaping_pins.h"

namespace halvik::engine {
namespace {

const GUID& SubtypeGuid(VideoSubtype subtype) {
  switch (subtype) {
    case VideoSubtype::Rgb8: return MEDIASUBTYPE_RGB8;
    case VideoSubtype::Rgb555: return MEDIASUBTYPE_RGB555;
    case VideoSubtype::Rgb32: return MEDIASUBTYPE_RGB32;
    case VideoSubtype::Rgb24:
    case VideoSubtype::None: break;
  }
  return MEDIASUBTYPE_RGB24;
}

dshow::MediaType OutputTypeFor(const VideoGroupFormat& format) {
  dshow::MediaType type;
  AM_MEDIA_TYPE& t = type.Get();
  t.majortype = MEDIATYPE_Video;
  t.subtype = SubtypeGuid(format.subtype);
  t.bFixedSizeSamples = TRUE;
  t.lSampleSize = format.sizeImage;
  t.formattype = FORMAT_VideoInfo;
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormat(sizeof(VIDEOINFOHEADER)));
  if (!info) return type;
  info->AvgTimePerFrame = format.avgTimePerFrame;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = format.width;
  info->bmiHeader.biHeight = format.height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(format.bitCount);
  info->bmiHeader.biCompression = BI_RGB;
  info->bmiHeader.biSizeImage = format.sizeImage;
  return type;
}

}  // namespace

CFrameShapingFilter* CFrameShapingFilter::Create(const VideoGroupFormat& format, double rate) {
  // The filter shapes into 24-bit frames only; the movie timeline always asks for those.
  if (format.bitCount != 24 || format.width <= 0 || format.height <= 0) return nullptr;
  auto* filter = new (std::nothrow) CFrameShapingFilter(format, rate);
  if (filter && filter->outputType_->pbFormat == nullptr) {
    filter->Release();
    return nullptr;
  }
  return filter;
}

CFrameShapingFilter::CFrameShapingFilter(const VideoGroupFormat& format, double rate)
    : format_(format),
      outputType_(OutputTypeFor(format)),
      shaper_(rate),
      input_(std::make_unique<ShapingInputPin>(this)),
      output_(std::make_unique<ShapingOutputPin>(this)) {}

CFrameShapingFilter::~CFrameShapingFilter() = default;

IPin* CFrameShapingFilter::InputPin() const { return input_.get(); }
IPin* CFrameShapingFilter::OutputPin() const { return output_.get(); }

HRESULT CFrameShapingFilter::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IMediaFilter || iid == IID_IBaseFilter) {
    *result = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG CFrameShapingFilter::AddRef() { return ++refs_; }

ULONG CFrameShapingFilter::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CFrameShapingFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = GUID_NULL;  // made by the engine, never through COM
  return S_OK;
}

HRESULT CFrameShapingFilter::Stop() {
  {
    CriticalSectionLock lock(stateLock_);
    if (state_ == State_Stopped) return S_OK;
    state_ = State_Stopped;
    // Releases a Receive that waits for a buffer, so the lock below is not held forever.
    output_->Decommit();
  }
  CriticalSectionLock wait(receiveLock_);
  return S_OK;
}

HRESULT CFrameShapingFilter::Pause() {
  CriticalSectionLock lock(stateLock_);
  if (state_ == State_Stopped) {
    const HRESULT hr = output_->Commit();
    if (FAILED(hr)) return hr;
    Restart();
  }
  state_ = State_Paused;
  return S_OK;
}

HRESULT CFrameShapingFilter::Run(REFERENCE_TIME) {
  CriticalSectionLock lock(stateLock_);
  if (state_ == State_Stopped) {
    const HRESULT hr = output_->Commit();
    if (FAILED(hr)) return hr;
    Restart();
  }
  state_ = State_Running;
  return S_OK;
}

HRESULT CFrameShapingFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = state_;
  return S_OK;
}

HRESULT CFrameShapingFilter::SetSyncSource(IReferenceClock* clock) {
  CriticalSectionLock lock(stateLock_);
  clock_ = ComPtr<IReferenceClock>(clock);
  return S_OK;
}

HRESULT CFrameShapingFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CriticalSectionLock lock(stateLock_);
  *clock = ComPtr<IReferenceClock>(clock_).Detach();
  return S_OK;
}

HRESULT CFrameShapingFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  *pins = dshow::CreatePinEnumerator(static_cast<IBaseFilter*>(this), {input_.get(), output_.get()});
  return *pins ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFrameShapingFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  for (ShapingPinBase* candidate : {static_cast<ShapingPinBase*>(input_.get()),
                                    static_cast<ShapingPinBase*>(output_.get())}) {
    if (wcscmp(id, candidate->Name()) == 0) {
      candidate->AddRef();
      *pin = candidate;
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT CFrameShapingFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  CriticalSectionLock lock(stateLock_);
  lstrcpynW(info->achName, name_.c_str(), MAX_FILTER_NAME);
  info->pGraph = graph_;
  if (graph_) graph_->AddRef();
  return S_OK;
}

HRESULT CFrameShapingFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CriticalSectionLock lock(stateLock_);
  graph_ = graph;
  name_ = name ? name : L"";
  return S_OK;
}

HRESULT CFrameShapingFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

bool CFrameShapingFilter::ConfigureSource(const AM_MEDIA_TYPE& type) {
  if (input_->QueryAccept(&type) != S_OK) return false;
  const auto& info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
  if (info.biBitCount != 24 || info.biCompression != BI_RGB) return false;
  const std::uint32_t stride = (static_cast<std::uint32_t>(info.biWidth) * 3 + 3) / 4 * 4;
  return scaler_.Configure(info.biWidth, info.biHeight, stride, format_.width, format_.height);
}

void CFrameShapingFilter::Restart() {
  shaper_.Restart();
  discontinuity_ = true;
}

HRESULT CFrameShapingFilter::Receive(IMediaSample* sample) {
  CriticalSectionLock lock(receiveLock_);
  if (state_ == State_Stopped) return VFW_E_WRONG_STATE;
  if (flushing_) return S_FALSE;

  // The decoder may change its format between samples.
  AM_MEDIA_TYPE* changed = nullptr;
  if (sample->GetMediaType(&changed) == S_OK && changed) {
    const bool ok = ConfigureSource(*changed);
    dshow::DeleteMediaType(changed);
    if (!ok) return VFW_E_INVALIDMEDIATYPE;
  }

  REFERENCE_TIME start = 0, stop = 0;
  if (FAILED(sample->GetTime(&start, &stop))) return S_OK;  // an unstamped frame has no slot
  const FrameRateShaper::Slots slots = shaper_.Accept(start);
  if (slots.count == 0) return S_OK;

  BYTE* source = nullptr;
  if (FAILED(sample->GetPointer(&source))) return S_OK;
  const long sourceLength = sample->GetActualDataLength();

  const std::size_t sourceBytes = sourceLength > 0 ? static_cast<std::size_t>(sourceLength) : 0;
  for (std::int64_t n = slots.first; n < slots.first + slots.count; ++n) {
    // A repeated frame is scaled again rather than kept: holding a delivered buffer could
    // starve the allocator while the renderer holds the others.
    ComPtr<IMediaSample> out;
    HRESULT hr = output_->GetDeliveryBuffer(out.Put());
    if (FAILED(hr)) return hr;
    BYTE* dest = nullptr;
    if (FAILED(out->GetPointer(&dest))) return E_UNEXPECTED;
    const std::size_t destLength = static_cast<std::size_t>(out->GetSize());
    scaler_.Scale(source, sourceBytes, dest, destLength);
    out->SetActualDataLength(static_cast<long>(std::min<std::uint64_t>(scaler_.DestSize(), destLength)));
    REFERENCE_TIME slotStart = shaper_.SlotStart(n);
    REFERENCE_TIME slotStop = slotStart + shaper_.SlotDuration();
    out->SetTime(&slotStart, &slotStop);
    out->SetMediaTime(nullptr, nullptr);
    out->SetSyncPoint(TRUE);
    out->SetPreroll(FALSE);
    out->SetDiscontinuity(discontinuity_ ? TRUE : FALSE);
    discontinuity_ = false;
    hr = output_->Deliver(out.Get());
    if (hr != S_OK) return hr;
  }
  return S_OK;
}

}  // namespace halvik::engine
