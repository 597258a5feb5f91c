// The capture worker of the window and desktop sources: one thread that, while running,
// grabs a frame at the destination rate, converts it to 24 bits, draws it into the
// preview window and hands it to the frame sender; while stopped or paused it sends the
// still image every 100 ms instead, and tells the sender which of the two it does. The
// thread owns the engine's sender handle.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "common/win/owners.h"
#include "engine/core/packed_frame.h"
#include "engine/quenby.h"
#include "engine/win/cap_wnd.h"
#include "engine/win/stoptime_screen.h"

namespace halvik::engine {

// Where one frame's time went, in performance-counter ticks: told to a benchmark.
struct FrameTimings {
  LONGLONG grabStart = 0, grabbed = 0, converted = 0, previewed = 0, sent = 0;
};
// Called on the worker thread after each grabbed frame, with the 24-bit frame.
using FrameObserver = void (*)(void* context, const PackedFrame& frame, const FrameTimings& timings);

class CStreamThread {
 public:
  CStreamThread() = default;
  virtual ~CStreamThread();
  CStreamThread(const CStreamThread&) = delete;
  CStreamThread& operator=(const CStreamThread&) = delete;

  // Starts the thread stopped (state 1) unless it already runs; waits a second so the
  // thread has opened its sender before the caller goes on. 0 when it cannot start.
  int Start();
  // Asks the thread to end and waits at most 3 s before ending it by force. 1.
  int Stop();
  // Execute commands: running, paused, stopped. 0 (and nothing changes) without a thread.
  int Run() { return SetStateIfStarted(kWorkerRunning); }
  int Pause() { return SetStateIfStarted(kWorkerPaused); }
  int Halt() { return SetStateIfStarted(kWorkerStopped); }
  // The control object pauses the worker while it changes the target, and sets it
  // stopped or running for a new source. A worker whose thread has ended stays at 0.
  void SetState(std::int32_t state);
  std::int32_t State() const { return state_.load(); }

  // A new destination: taken over at the next pass of a thread that holds a sender
  // handle; otherwise stored and its format published through a short-lived handle.
  int TakeDestination(const CapDst& d);
  CapDst ActiveDestination() const;

  void SetSendFlag(bool send) { sendFlag_.store(send ? 1 : 0); }
  bool SendFlag() const { return sendFlag_.load() != 0; }
  void SetStillImage(const CStoptimeScreenData* still) { still_.store(still); }
  CCapWnd& Grabber() { return grabber_; }
  // The thread's sender handle, for the format query; null when it holds none.
  void* SenderHandle() const { return sender_.load(); }
  // For benchmarks; set before Start.
  void SetFrameObserver(FrameObserver observer, void* context) {
    observer_ = observer;
    observerContext_ = context;
  }

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Body();
  void RunLoop();
  // Takes a waiting destination over; true when one was taken.
  bool TakePending();
  void SendStill(const CapDst& active);
  void SendFrame(const CapDst& active);
  int SetStateIfStarted(std::int32_t state);
  bool ThreadAlive() const;

  std::atomic<std::int32_t> stopRequest_{0};
  // Set with the stop request: wakes the worker from its frame and still-image waits.
  UniqueHandle stopEvent_;
  UniqueHandle thread_;
  CCapWnd grabber_;
  std::atomic<void*> sender_{nullptr};
  std::atomic<std::int32_t> state_{kWorkerNone};
  // The active and pending destinations are copied under this lock, so two destinations
  // handed over within one frame can never tear: the later one wins.
  mutable CriticalSection destinationLock_;
  CapDst active_{};
  CapDst pending_{};
  std::atomic<std::int32_t> pendingFlag_{0};
  std::atomic<std::int32_t> sendFlag_{1};
  std::atomic<const CStoptimeScreenData*> still_{nullptr};
  FrameObserver observer_ = nullptr;
  void* observerContext_ = nullptr;
  // Every frame is grabbed into one block and converted into another (the worker
  // thread's only): fresh blocks of a few megabytes a frame cost more than the work.
  PackedFrame grabbed_;
  PackedFrame converted_;
};

}  // namespace halvik::engine
