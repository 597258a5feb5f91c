// A stand-in receiver window (test_receiver.exe) in a process of its own, and the log
// lines it writes for each message, shared by the sender's test programs.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace halvik::test {

using Lines = std::vector<std::string>;

// A receiver window in its own process; every message it gets becomes a log line.
class Receiver {
 public:
  explicit Receiver(const std::string& options = "") : tag_(test::UniqueTag("recv")) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    log_ = std::string(dir) + tag_ + ".log";
    deferred_ = options.find("--deferred") != std::string::npos;
    started_ = process_.Start("test_receiver.exe", tag_ + " \"" + log_ + "\" " + options) &&
               test::WaitForNamedEvent(tag_ + (deferred_ ? "-loaded" : "-ready"), 20000);
  }
  // With "--deferred": the window appears now, in a process that is already running.
  bool ShowWindowNow() {
    if (!deferred_ || !started_) return false;
    test::SetNamedEvent(tag_ + "-go");
    return test::WaitForNamedEvent(tag_ + "-ready", 20000);
  }
  ~Receiver() {
    Close();
    DeleteFileA(log_.c_str());
  }
  bool Started() const { return started_; }
  Lines Log() const { return test::ReadLines(log_); }
  void Close() {
    test::SetNamedEvent(tag_ + "-quit");
    process_.Wait(10000);
  }

 private:
  std::string tag_, log_;
  ChildProcess process_;
  bool started_ = false;
  bool deferred_ = false;
};

inline std::string InfoLine(int w, int h, int bit, int fps) {
  char text[80];
  std::snprintf(text, sizeof text, "code=1 len=16 info=%d,%d,%d,%d", w, h, bit, fps);
  return text;
}

inline std::string FrameLine(size_t length, unsigned first) {
  return "code=0 len=" + std::to_string(length) + " first=" + std::to_string(first);
}

}  // namespace halvik::test
