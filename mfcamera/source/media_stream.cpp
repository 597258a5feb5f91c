#include "mfcamera/source/media_stream.h"

#include <mfapi.h>
#include <mferror.h>

#include <new>

#include "camera/core/frame_copy.h"
#include "camera/core/logo_resource.h"
#include "camera/core/phase_follow.h"
#include "common/win/clock.h"
#include "mfcamera/source/media_source.h"
#include "mfcamera/source/sample_picture.h"

namespace halvik::mfcamera {
namespace {

// A client asks for a few samples ahead at most; more than this unanswered is a client
// gone wrong, and refusing keeps the queue from growing without end.
constexpr std::size_t kMaxPendingRequests = 64;

// An address inside this module, which carries the no-signal tile among its resources.
constexpr char kThisModule = 0;

}  // namespace

HRESULT SetCaptureStreamAttributes(IMFAttributes* attributes) {
  if (!attributes) return E_POINTER;
  HRESULT hr = attributes->SetGUID(kStreamCategory, kPinVideoCapture);
  if (SUCCEEDED(hr)) hr = attributes->SetUINT32(kStreamId, 0);
  if (SUCCEEDED(hr)) hr = attributes->SetUINT32(kFrameServerShared, 1);
  if (SUCCEEDED(hr)) hr = attributes->SetUINT32(kFrameSourceTypes, kFrameSourceColour);
  return hr;
}

HRESULT CMediaStream::Create(CMediaSource* source, IMFStreamDescriptor* descriptor, CMediaStream** result) {
  if (!source || !descriptor || !result) return E_POINTER;
  *result = nullptr;
  ComPtr<CMediaStream> stream;
  stream.Attach(new (std::nothrow) CMediaStream());
  if (!stream) return E_OUTOFMEMORY;
  stream->converter_.reset(new (std::nothrow) PictureConverter());
  if (!stream->converter_ || !stream->frame_.Allocate()) return E_OUTOFMEMORY;
  stream->tile_ = camera::LoadLogoTile(camera::ModuleOfAddress(&kThisModule));
  HRESULT hr = MFCreateEventQueue(stream->queue_.Put());
  if (SUCCEEDED(hr)) hr = MFCreateAttributes(stream->attributes_.Put(), 4);
  if (SUCCEEDED(hr)) hr = SetCaptureStreamAttributes(stream->attributes_.Get());
  if (SUCCEEDED(hr)) {
    stream->wake_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stream->wake_) hr = HRESULT_FROM_WIN32(GetLastError());
  }
  if (FAILED(hr)) return hr;
  stream->descriptor_ = ComPtr<IMFStreamDescriptor>(descriptor);
  stream->source_ = source;
  *result = stream.Detach();
  return S_OK;
}

CMediaStream::~CMediaStream() { Shutdown(); }

STDMETHODIMP CMediaStream::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IUnknown || iid == __uuidof(IMFMediaEventGenerator) || iid == __uuidof(IMFMediaStream) ||
      iid == __uuidof(IMFMediaStream2)) {
    *result = static_cast<IMFMediaStream2*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMediaStream::AddRef() { return ++refs_; }

STDMETHODIMP_(ULONG) CMediaStream::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The queue is thread-safe and GetEvent may block: no lock is held around these.
STDMETHODIMP CMediaStream::GetEvent(DWORD flags, IMFMediaEvent** event) {
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->GetEvent(flags, event);
}

STDMETHODIMP CMediaStream::BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state) {
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->BeginGetEvent(callback, state);
}

STDMETHODIMP CMediaStream::EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event) {
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->EndGetEvent(result, event);
}

STDMETHODIMP CMediaStream::QueueEvent(MediaEventType type, REFGUID extended, HRESULT status,
                                      const PROPVARIANT* value) {
  if (shutdown_) return MF_E_SHUTDOWN;
  return queue_->QueueEventParamVar(type, extended, status, value);
}

STDMETHODIMP CMediaStream::GetMediaSource(IMFMediaSource** source) {
  if (!source) return E_POINTER;
  *source = nullptr;
  CriticalSectionLock lock(lock_);
  // A source on its way out (its last reference gone, its destruction about to shut
  // this stream down) is not handed out again.
  if (shutdown_ || !source_ || !source_->AddRefIfAlive()) return MF_E_SHUTDOWN;
  *source = static_cast<IMFMediaSourceEx*>(source_);
  return S_OK;
}

STDMETHODIMP CMediaStream::GetStreamDescriptor(IMFStreamDescriptor** descriptor) {
  if (!descriptor) return E_POINTER;
  *descriptor = nullptr;
  if (shutdown_) return MF_E_SHUTDOWN;
  *descriptor = ComPtr<IMFStreamDescriptor>(descriptor_).Detach();
  return S_OK;
}

STDMETHODIMP CMediaStream::RequestSample(IUnknown* token) {
  CriticalSectionLock lock(lock_);
  if (shutdown_) return MF_E_SHUTDOWN;
  if (!running_) return MF_E_MEDIA_SOURCE_WRONGSTATE;
  if (requests_.size() >= kMaxPendingRequests) return MF_E_NOTACCEPTING;
  requests_.push_back(ComPtr<IUnknown>(token));
  return S_OK;
}

STDMETHODIMP CMediaStream::SetStreamState(MF_STREAM_STATE value) {
  if (shutdown_) return MF_E_SHUTDOWN;
  if (value == MF_STREAM_STATE_PAUSED) return MF_E_INVALID_STATE_TRANSITION;
  if (value == MF_STREAM_STATE_STOPPED) return Stop();
  if (value != MF_STREAM_STATE_RUNNING) return E_INVALIDARG;
  StreamFormat format{};
  {
    CriticalSectionLock lock(lock_);
    if (running_) return S_OK;
    format = format_;
  }
  PROPVARIANT position;
  PropVariantInit(&position);
  return Start(format, &position);
}

STDMETHODIMP CMediaStream::GetStreamState(MF_STREAM_STATE* value) {
  if (!value) return E_POINTER;
  CriticalSectionLock lock(lock_);
  if (shutdown_) return MF_E_SHUTDOWN;
  *value = running_ ? MF_STREAM_STATE_RUNNING : MF_STREAM_STATE_STOPPED;
  return S_OK;
}

HRESULT CMediaStream::GetAttributes(IMFAttributes** attributes) {
  if (!attributes) return E_POINTER;
  *attributes = nullptr;
  if (shutdown_) return MF_E_SHUTDOWN;
  *attributes = ComPtr<IMFAttributes>(attributes_).Detach();
  return S_OK;
}

HRESULT CMediaStream::Start(const StreamFormat& format, const PROPVARIANT* position) {
  CriticalSectionLock lock(lock_);
  if (shutdown_) return MF_E_SHUTDOWN;
  if (!running_) {
    // The worker is gone (Stop joined it): a fresh one starts its own count of periods.
    format_ = format;
    workFormat_ = format;
    ResetEvent(wake_.Get());
    worker_.Reset(CreateThread(nullptr, 0, &CMediaStream::WorkerProc, this, 0, nullptr));
    if (!worker_) return HRESULT_FROM_WIN32(GetLastError());
    running_ = true;
  }
  return queue_->QueueEventParamVar(MEStreamStarted, GUID_NULL, S_OK, position);
}

UniqueHandle CMediaStream::StopRunningLocked() {
  running_ = false;
  requests_.clear();
  SetEvent(wake_.Get());
  return std::move(worker_);
}

void CMediaStream::JoinWorker(UniqueHandle thread) {
  if (thread) WaitForSingleObject(thread.Get(), INFINITE);
}

HRESULT CMediaStream::Stop() {
  UniqueHandle thread;
  HRESULT hr = S_OK;
  {
    CriticalSectionLock lock(lock_);
    if (shutdown_) return MF_E_SHUTDOWN;
    thread = StopRunningLocked();
    // Posted under the lock, after which the worker posts no sample: nothing follows
    // MEStreamStopped.
    hr = queue_->QueueEventParamVar(MEStreamStopped, GUID_NULL, S_OK, nullptr);
  }
  JoinWorker(std::move(thread));
  return hr;
}

void CMediaStream::Shutdown() {
  UniqueHandle thread;
  {
    CriticalSectionLock lock(lock_);
    if (shutdown_.exchange(true)) return;
    thread = StopRunningLocked();
    source_ = nullptr;
  }
  JoinWorker(std::move(thread));
  global_.Close();  // the worker that used it has ended
  if (queue_) queue_->Shutdown();
}

DWORD WINAPI CMediaStream::WorkerProc(void* self) {
  static_cast<CMediaStream*>(self)->Work();
  return 0;
}

void CMediaStream::Work() {
  ComInit com(COINIT_MULTITHREADED);
  TimerResolution resolution;
  PreciseSleeper sleeper;
  // Opened or made here, not when the source is made: the frame server makes sources it
  // never starts.
  if (!global_.IsOpen()) global_.Open();
  // Once for each format a run uses: a conversion of a whole picture.
  if (!tilePicture_.MadeFor(workFormat_)) tilePicture_.Make(tile_, workFormat_, *converter_);
  // Pellam's period, whole milliseconds, which the engine sends at: the producer's frames
  // then keep their place in the camera's period, and the follower moves the due times
  // to just after they arrive, as Pellam's do. Sample k is due at origin + k periods
  // plus the follower's offset.
  const LONGLONG period = camera::FrameDuration(kFramesPerSecond);
  camera::CPhaseFollower follower;
  follower.Reset(period);
  const LONGLONG origin = CounterNow();
  LONGLONG index = 0;
  std::uint32_t lastShown = 0;
  while (sleeper.SleepUntil(origin + index * period + follower.Offset(), wake_.Get())) {
    const section::ReadResult shown = DeliverOne();
    const bool fresh = shown.frameNumber != 0 && shown.frameNumber != lastShown;
    follower.Observe(origin + index * period, fresh ? static_cast<std::int64_t>(shown.publishedAt) : 0);
    lastShown = shown.frameNumber;
    ++index;
    // Held up by half a period or more (a slow picture, a busy machine): the missed
    // samples are skipped, not sent in a burst.
    index += camera::SkippedPeriods(CounterNow() - (origin + index * period + follower.Offset()), period);
  }
  // A stopped stream must not keep a dead producer's section alive.
  section_.Close();
}

section::ReadResult CMediaStream::DeliverOne() {
  ComPtr<IUnknown> token;
  {
    CriticalSectionLock lock(lock_);
    if (!running_ || requests_.empty()) return {};
    token = std::move(requests_.front());
    requests_.pop_front();
  }
  ComPtr<IMFSample> sample;
  section::ReadResult shown;
  const HRESULT made = MakeSample(token.Get(), sample.Put(), &shown);
  CriticalSectionLock lock(lock_);
  if (!running_) return {};  // stopped meanwhile: the request went with the stop
  if (FAILED(made)) {
    // Tried again at the next period rather than leaving the client waiting for ever.
    requests_.push_front(std::move(token));
    return {};
  }
  queue_->QueueEventParamUnk(MEMediaSample, GUID_NULL, S_OK, sample.Get());
  return shown;
}

void CMediaStream::ShowNoFrame(const OutputPicture& picture, bool producerAlive) const {
  // Black while a producer lives, as the DirectShow camera shows it; the tile once none
  // does (or none ever did).
  if (!producerAlive && tilePicture_.MadeFor(workFormat_))
    tilePicture_.CopyTo(picture);
  else
    FillBlack(picture);
}

HRESULT CMediaStream::MakeSample(IUnknown* token, IMFSample** result, section::ReadResult* shown) {
  ComPtr<IMFMediaBuffer> buffer;
  HRESULT hr = CreatePictureBuffer(workFormat_, buffer.Put());
  if (FAILED(hr)) return hr;
  {
    CBufferLock locked;
    hr = locked.Lock(buffer.Get(), workFormat_);
    if (FAILED(hr)) return hr;
    // The global section while a producer feeds it; otherwise the user's own, which a
    // camera in the user's session sees at once (the producer joins a new global
    // section only within a second or so).
    const DWORD now = GetTickCount();
    const bool global = global_.ProducerAlive(now);
    const section::ReadResult read = global ? global_.Read(frame_, now) : section_.Read(frame_, now);
    const bool alive = global || section_.ProducerAlive();
    const bool converted = read.status == section::ReadStatus::kCopied &&
                           converter_->Convert(frame_.Frame(), locked.Picture()) == Result::kOk;
    if (!converted) ShowNoFrame(locked.Picture(), alive);
    *shown = converted ? read : section::ReadResult{};
  }
  ComPtr<IMFSample> sample;
  hr = MFCreateSample(sample.Put());
  if (SUCCEEDED(hr)) hr = sample->AddBuffer(buffer.Get());
  if (SUCCEEDED(hr)) hr = sample->SetSampleTime(MFGetSystemTime());
  // The spacing the samples really come at (Pellam's period, 33 ms at 30 fps), not the
  // type's nominal 1/30 s: a client that adds durations then stays on the sample times.
  if (SUCCEEDED(hr)) hr = sample->SetSampleDuration(camera::FrameDuration(kFramesPerSecond));
  if (SUCCEEDED(hr) && token) hr = sample->SetUnknown(MFSampleExtension_Token, token);
  if (FAILED(hr)) return hr;
  *result = sample.Detach();
  return S_OK;
}

}  // namespace halvik::mfcamera
