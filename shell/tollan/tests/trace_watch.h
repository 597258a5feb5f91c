// Watches another process's diagnostic trace as its debugger: each OutputDebugString
// text reaches a callback while that process stands still, so a test can look at the
// process's windows at the very moment the line is written (no sampling, no race).
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "common/win/owners.h"

namespace halvik::test {

class TraceWatch {
 public:
  // Runs on the watch's own thread, the watched process stopped until it returns.
  using OnLine = std::function<void(const std::string& line)>;

  TraceWatch(DWORD processId, OnLine onLine);
  // Detaches (the process goes on running) unless it has ended.
  ~TraceWatch();
  TraceWatch(const TraceWatch&) = delete;
  TraceWatch& operator=(const TraceWatch&) = delete;

  // Whether the debugger attached; waits until it has or could not.
  bool Attached();
  // Whether the watched process has ended (its exit was reported to the watch).
  bool Ended() const { return ended_; }

 private:
  void Run();
  void Pump();

  DWORD processId_;
  OnLine onLine_;
  UniqueHandle attachedEvent_;
  std::atomic<int> attached_{-1};  // -1 not yet known, 0 refused, 1 attached
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

}  // namespace halvik::test
