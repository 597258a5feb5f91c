// The camera's one stream. A client asks for samples with RequestSample, which only
// notes the request and returns; a worker thread of the stream wakes once a frame period
// on the performance counter, at the phase that follows the producer's frames as
// Pellam's does, and answers the oldest request with the newest frame of the shared
// section, converted to the stream's format. The worker never blocks a caller,
// and a caller never waits for a picture.
#pragma once

#include <windows.h>
#include <mfidl.h>
#include <mfobjects.h>

#include <atomic>
#include <deque>
#include <memory>

#include "common/dshow/com_server.h"
#include "common/win/owners.h"
#include "mfcamera/core/picture.h"
#include "mfcamera/source/media_types.h"
#include "mfcamera/source/mf_declarations.h"
#include "mfcamera/source/sample_picture.h"
#include "transport/global_section.h"
#include "transport/section_view.h"

namespace halvik::mfcamera {

// The keys a capture device's stream carries, on the stream and on its descriptor: a
// video capture pin, stream 0, shared by the frame server, colour frames.
HRESULT SetCaptureStreamAttributes(IMFAttributes* attributes);

class CMediaSource;

class CMediaStream final : public IMFMediaStream2 {
 public:
  // The stream of `source` described by `descriptor`. It does not hold the source: the
  // source holds the stream, and a client that lets the source go without shutting it
  // down must see both go. The source shuts the stream down before it goes.
  static HRESULT Create(CMediaSource* source, IMFStreamDescriptor* descriptor, CMediaStream** result);

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetEvent(DWORD flags, IMFMediaEvent** event) override;
  STDMETHODIMP BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state) override;
  STDMETHODIMP EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event) override;
  STDMETHODIMP QueueEvent(MediaEventType type, REFGUID extended, HRESULT status, const PROPVARIANT* value) override;

  STDMETHODIMP GetMediaSource(IMFMediaSource** source) override;
  STDMETHODIMP GetStreamDescriptor(IMFStreamDescriptor** descriptor) override;
  STDMETHODIMP RequestSample(IUnknown* token) override;

  // Running starts the stream in the format it last ran in; paused is refused, as by
  // the source.
  STDMETHODIMP SetStreamState(MF_STREAM_STATE value) override;
  STDMETHODIMP GetStreamState(MF_STREAM_STATE* value) override;

  // The source's side, called under the source's lock. Start posts MEStreamStarted
  // with `position` and delivers pictures of `format`; Stop posts MEStreamStopped and
  // drops the requests not yet answered. Shutdown ends everything and forgets the source.
  HRESULT Start(const StreamFormat& format, const PROPVARIANT* position);
  HRESULT Stop();
  void Shutdown();
  // The stream's attributes, the same object each time.
  HRESULT GetAttributes(IMFAttributes** attributes);

 private:
  CMediaStream() = default;
  ~CMediaStream();

  static DWORD WINAPI WorkerProc(void* self);
  void Work();
  // Answers the oldest request, if any; what its sample showed of the section (all 0
  // when it showed no frame or no request was waiting).
  section::ReadResult DeliverOne();
  HRESULT MakeSample(IUnknown* token, IMFSample** result, section::ReadResult* shown);
  void ShowNoFrame(const OutputPicture& picture, bool producerAlive) const;
  // Ends the worker thread and waits for it; called without the lock held.
  void JoinWorker(UniqueHandle thread);
  UniqueHandle StopRunningLocked();

  std::atomic<ULONG> refs_{1};
  ComPtr<IMFMediaEventQueue> queue_;
  ComPtr<IMFStreamDescriptor> descriptor_;
  ComPtr<IMFAttributes> attributes_;
  std::atomic<bool> shutdown_{false};

  CriticalSection lock_;  // guards everything below
  CMediaSource* source_ = nullptr;  // not owned; null once shut down
  bool running_ = false;
  StreamFormat format_{};
  std::deque<ComPtr<IUnknown>> requests_;  // tokens, null for a request without one
  UniqueHandle worker_;
  UniqueHandle wake_;  // set to end the worker

  // The worker's own: only the worker thread touches them while it runs.
  std::unique_ptr<PictureConverter> converter_;
  CFrameCopy frame_;
  section::CSectionView section_;
  // The global section, opened or made at the first start and kept while the stream
  // lives: a camera run by the system's frame server sees only that one.
  section::CGlobalSection global_;
  StreamFormat workFormat_{};
  camera::LogoTile tile_;  // rows inside this module's resources
  CTilePicture tilePicture_;
  dshow::ModuleObjectCount alive_;
};

}  // namespace halvik::mfcamera
