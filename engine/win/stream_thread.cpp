#include "engine/win/stream_thread.h"

#include <utility>

#include "common/trace.h"
#include "common/win/clock.h"
#include "engine/core/frame_schedule.h"
#include "engine/core/packed_frame.h"
#include "engine/win/sender_handle.h"
#include "sender/sorrel.h"

namespace halvik::engine {

namespace {

constexpr DWORD kStartSettleMs = 1000;
constexpr DWORD kStopWaitMs = 3000;
constexpr DWORD kStillIntervalMs = 100;

// Raw performance-counter ticks, for the benchmark's timings.
LONGLONG Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

CamVideoInfo FormatOf(const CapDst& d) { return CamVideoInfo{d.nWidth, d.nHeight, 24, d.nFps}; }

}  // namespace

CStreamThread::~CStreamThread() { Stop(); }

int CStreamThread::Start() {
  if (thread_) {
    // A thread that ended on its own (no sender could be opened) is replaced, so a later
    // source can try again; a live one is kept.
    if (ThreadAlive()) return 1;
    thread_.Reset();
  }
  // One event for the life of the object: Stop sets it, so a sleeping worker wakes at once.
  if (!stopEvent_) stopEvent_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!stopEvent_) return 0;
  ResetEvent(stopEvent_.Get());
  stopRequest_.store(0);
  state_.store(kWorkerStopped);
  UniqueHandle thread(CreateThread(nullptr, 0, &CStreamThread::ThreadMain, this, CREATE_SUSPENDED, nullptr));
  if (!thread) {
    state_.store(kWorkerNone);
    return 0;
  }
  SetThreadPriority(thread.Get(), THREAD_PRIORITY_BELOW_NORMAL);
  thread_ = std::move(thread);
  ResumeThread(thread_.Get());
  Sleep(kStartSettleMs);
  return 1;
}

int CStreamThread::Stop() {
  if (thread_) {
    stopRequest_.store(1);
    SetEvent(stopEvent_.Get());
    state_.store(kWorkerNone);
    if (WaitForSingleObject(thread_.Get(), kStopWaitMs) != WAIT_OBJECT_0) {
      Trace("ERROR CStreamThread::Stop (TerminateThread)\r\n");
      TerminateThread(thread_.Get(), 0xFFFFFFFF);
      WaitForSingleObject(thread_.Get(), kStopWaitMs);
      // The thread can no longer close its sender; close it here, or no sender could
      // ever be opened again while this process lives.
      if (void* sender = sender_.exchange(nullptr)) Sorrel_UnInitialize(sender);
    }
    thread_.Reset();
  }
  // A destination handed over while the thread was ending was never taken: the next
  // thread must start from it, not from the one it replaced.
  TakePending();
  return 1;
}

bool CStreamThread::ThreadAlive() const {
  return thread_ && WaitForSingleObject(thread_.Get(), 0) == WAIT_TIMEOUT;
}

void CStreamThread::SetState(std::int32_t state) {
  state_.store(state);
  // The thread writes 0 as its last act; once it has ended, no later store may revive a
  // state that nothing serves.
  if (!ThreadAlive()) state_.store(kWorkerNone);
}

int CStreamThread::SetStateIfStarted(std::int32_t state) {
  if (state_.load() == kWorkerNone) return 0;
  SetState(state);
  return state_.load() == kWorkerNone ? 0 : 1;
}

int CStreamThread::TakeDestination(const CapDst& d) {
  if (sender_.load()) {
    CriticalSectionLock lock(destinationLock_);
    pending_ = d;
    pendingFlag_.store(1);
    return 1;
  }
  {
    // Taken at once: an older pending copy must never overwrite it later.
    CriticalSectionLock lock(destinationLock_);
    active_ = d;
    pendingFlag_.store(0);
  }
  void* sender = OpenSender();
  if (!sender) return 0;
  const CamVideoInfo format = FormatOf(d);
  Sorrel_SetFormat(sender, &format);
  Sorrel_UnInitialize(sender);
  return 1;
}

CapDst CStreamThread::ActiveDestination() const {
  CriticalSectionLock lock(destinationLock_);
  return active_;
}

bool CStreamThread::TakePending() {
  if (!pendingFlag_.load()) return false;
  CriticalSectionLock lock(destinationLock_);
  pendingFlag_.store(0);
  active_ = pending_;
  return true;
}

DWORD WINAPI CStreamThread::ThreadMain(void* self) {
  try {
    static_cast<CStreamThread*>(self)->Body();
  } catch (...) {
    // Nothing may leave the thread; the state tells the owner the worker is gone.
    static_cast<CStreamThread*>(self)->state_.store(kWorkerNone);
  }
  return 0;
}

void CStreamThread::Body() {
  if (!sender_.load()) sender_.store(OpenSender());
  if (sender_.load()) {
    // The engine may live in any process, a hidden one included: the raised timer must
    // hold there too, and the worker's sleeps end on time only with it.
    Trace("SetProcessInformation(ProcessPowerThrottling) -> %d", KeepTimerResolutionWhenHidden() ? 1 : 0);
    const TimerResolution timer;
    RunLoop();
  }
  state_.store(kWorkerNone);
  if (void* sender = sender_.exchange(nullptr)) Sorrel_UnInitialize(sender);
}

void CStreamThread::RunLoop() {
  // The newest destination sets the format and the pace of this thread.
  TakePending();
  const CapDst first = ActiveDestination();
  const CamVideoInfo format = FormatOf(first);
  Sorrel_SetFormat(sender_.load(), &format);
  // The pace is fixed for the life of the thread; a new rate takes effect on restart.
  // Without a rate there is no pace: such a worker never grabs (it would grab as fast as
  // the machine allows) and serves the still image instead.
  const std::int64_t period = FramePeriod100ns(first.nFps);
  if (period <= 0) Trace("ERROR CStreamThread (nFps=%d): no frame rate, still image only", first.nFps);
  PreciseSleeper sleeper;
  std::int64_t due = kNoFrameYet;
  int published = -1;

  while (!stopRequest_.load()) {
    if (TakePending()) {
      const CamVideoInfo newFormat = FormatOf(ActiveDestination());
      Sorrel_SetFormat(sender_.load(), &newFormat);
    }
    const CapDst active = ActiveDestination();
    const bool running = state_.load() == kWorkerRunning && period > 0;
    // What the cameras get: grabbed frames, the still image, or nothing at all while only
    // the preview is fed (then they show that no sender is there).
    const int sending = !sendFlag_.load() ? SORREL_STATE_STOPPED
                        : running         ? SORREL_STATE_SENDING
                                          : SORREL_STATE_STILL_IMAGE;
    if (sending != published) {
      Sorrel_SetState(sender_.load(), sending);
      published = sending;
    }
    if (!running) {
      if (active.hPreviewWnd) InvalidateRect(active.hPreviewWnd, nullptr, FALSE);
      SendStill(active);
      due = kNoFrameYet;  // a resumed capture starts its schedule afresh
      WaitForSingleObject(stopEvent_.Get(), kStillIntervalMs);
      continue;
    }
    due = NextFrameDue(due, CounterNow(), period);
    if (!sleeper.SleepUntil(due, stopEvent_.Get())) break;
    SendFrame(active);
  }
}

void CStreamThread::SendStill(const CapDst& active) {
  if (!sendFlag_.load()) return;
  const CStoptimeScreenData* still = still_.load();
  if (!still) return;
  const std::shared_ptr<const PackedFrame> image = still->Image();
  if (!image || image->Empty()) return;
  const CamVideoInfo format = FormatOf(active);
  Sorrel_SetData(sender_.load(), image->Bits(), static_cast<unsigned>(image->ImageSize()), &format);
}

void CStreamThread::SendFrame(const CapDst& active) {
  FrameTimings timings;
  timings.grabStart = Counter();
  grabbed_ = grabber_.Grab(active.nWidth, active.nHeight, std::move(grabbed_));
  timings.grabbed = Counter();
  const bool converted = To24BitsInto(grabbed_, &converted_);
  timings.converted = Counter();
  if (!converted) return;
  const PackedFrame& frame = converted_;
  if (active.hPreviewWnd) DrawFrame(frame, active.hPreviewWnd);
  timings.previewed = Counter();
  void* sender = sender_.load();
  if (sendFlag_.load() && sender) {
    // The padded rows of the frame: for every size the camera takes, width x height x 3.
    const auto length = static_cast<unsigned>(frame.ImageSize());
    const CamVideoInfo format = FormatOf(active);
    Sorrel_SetData(sender, frame.Bits(), length, &format);
  }
  timings.sent = Counter();
  if (observer_) observer_(observerContext_, frame, timings);
}

}  // namespace halvik::engine
