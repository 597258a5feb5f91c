// Stand-ins for what the engine wrapper's rules are given: an engine that answers as it
// is told, a reporter that records, and a system with the files and windows a test names.
// All three write one log, so a test sees the order of engine calls, reports and
// notifications across them.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "control/core/quenby_rules.h"

namespace halvik::control::test {

using Log = std::vector<std::string>;

class FakeEngine final : public IQuenbyEngine {
 public:
  explicit FakeEngine(Log& log) : log_(log) {}

  // What the engine answers. State and IsExecute answer even without an engine, so that
  // a rule which forgets to ask for one first shows.
  bool exists = false;
  bool refuseCreate = false, refuseDelete = false;
  bool refuseCommands = false, refuseDst = false, refuseSrc = false;
  int executing = 1;
  int state = engine::kCapStateNone;
  bool clientHoldsCamera = false;
  engine::CapExecInfo client{};
  // What it was last given; the movie path copied, since the caller's text goes away.
  engine::CapDst sentDst{};
  engine::CapSrc sentSrc{};
  std::string sentMovie;

  bool Exists() const override { return exists; }
  bool Create() override {
    log_.push_back("create");
    if (refuseCreate) return false;
    exists = true;
    state = engine::kCapStateStopped;
    return true;
  }
  bool Delete() override {
    log_.push_back("delete");
    exists = false;
    return !refuseDelete;
  }
  int Execute(int command) override {
    log_.push_back("execute " + std::to_string(command));
    if (refuseCommands) return 0;
    state = command == engine::kCapCommandRun    ? engine::kCapStateRunning
            : command == engine::kCapCommandStop ? engine::kCapStateStopped
                                                 : engine::kCapStatePaused;
    return 1;
  }
  int IsExecute() const override { return executing; }
  int GetState() const override { return state; }
  int SetCapDst(const engine::CapDst& d) override {
    log_.push_back("dst " + std::to_string(d.nWidth) + "x" + std::to_string(d.nHeight) + "@" +
                   std::to_string(d.nFps));
    sentDst = d;
    return refuseDst ? 0 : 1;
  }
  int SetCapSrc(const engine::CapSrc& c) override {
    const bool movie = c.nKind == engine::kCapKindMovie;
    log_.push_back("src " + std::to_string(c.nKind) + (movie ? std::string(" ") + c.movie.pszFilePath : ""));
    sentSrc = c;
    sentMovie = movie ? c.movie.pszFilePath : "";
    return refuseSrc ? 0 : 1;
  }
  int GetExecuteCapDst(engine::CapExecInfo& info) const override {
    if (!clientHoldsCamera) return 0;
    info = client;
    return 1;
  }

 private:
  Log& log_;
};

class RecordingReporter final : public IErrorReporter {
 public:
  explicit RecordingReporter(Log& log) : log_(log) {}
  void ReportError(MessageId message, const char* argument, unsigned errorCode) override {
    log_.push_back("error " + std::to_string(message) + " " + std::to_string(errorCode) +
                   (argument ? std::string(" ") + argument : ""));
  }

 private:
  Log& log_;
};

class FakeSystem final : public IWrapperSystem {
 public:
  explicit FakeSystem(Log& log) : log_(log) {}

  std::set<std::string> files;
  std::set<HWND> windows;

  bool FileExists(const char* path) const override {
    if (!path || !*path) ADD_FAILURE() << "asked whether no path exists";
    return path && files.count(path) != 0;
  }
  bool WindowExists(HWND window) const override { return windows.count(window) != 0; }
  // Letters compared without regard to case, as the library does.
  bool SameProfilePath(const std::string& a, const std::string& b) const override {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
  }
  std::string DefaultProfileName() const override { return "Default"; }
  void Notify(EngineNotification what, int detail) override {
    log_.push_back("note " + std::to_string(what) + " " + std::to_string(detail));
  }
  void WaitForWindDown(unsigned ms) override { log_.push_back("wait " + std::to_string(ms)); }

 private:
  Log& log_;
};

// A window handle for the rules to pass around; nothing is ever drawn into it.
inline HWND FakeWindow(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

}  // namespace halvik::control::test
