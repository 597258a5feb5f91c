// The engine wrapper's rules, apart from the system they run on: which setting is in
// force, how it becomes the engine's destination and source (destination first, since a
// new destination makes the engine forget its source), when play, stop and pause are
// passed on, when a profile file is read again, what the preview mode keeps aside, and
// which failures are reported. The engine, the error reports and the few questions asked
// of the system come in through interfaces, so the rules build and are tested natively.
// Every operation returns 1 for success and 0 for failure; a failure has already been
// reported once.
#pragma once

#include <cstdint>
#include <string>

#include "control/core/engine_iface.h"
#include "control/core/error_reporter.h"
#include "control/profile/cap_data.h"

namespace halvik::control {

// The commands Execute takes: the engine's own run, stop and pause, passed on as they
// are and named in the notification of an executed command.
inline constexpr int kCommandRun = engine::kCapCommandRun;
inline constexpr int kCommandStop = engine::kCapCommandStop;
inline constexpr int kCommandPause = engine::kCapCommandPause;

// The changes the wrapper tells the toolbar about.
enum EngineNotification : unsigned {
  kNotifyExecuted = 0,        // detail: the command the engine carried out (kCommandRun, ...)
  kNotifySourceSet = 1,       // detail 0
  kNotifyDestinationSet = 2,  // detail 0
};

// What the rules ask of the system besides the engine.
class IWrapperSystem {
 public:
  // `path` is never null or empty.
  virtual bool FileExists(const char* path) const = 0;
  virtual bool WindowExists(HWND window) const = 0;
  // Whether two profile paths name the same file (see SameProfilePath in quenby_main.h).
  virtual bool SameProfilePath(const std::string& a, const std::string& b) const = 0;
  // The name the default setting is given.
  virtual std::string DefaultProfileName() const = 0;
  // Tells the toolbar before returning, so that it has reacted when the operation ends.
  virtual void Notify(EngineNotification what, int detail) = 0;
  // Lets a stopped engine's threads wind down for `ms` before the engine is deleted.
  virtual void WaitForWindDown(unsigned ms) = 0;

 protected:
  ~IWrapperSystem() = default;
};

class CQuenbyRules {
 public:
  // The three must outlive the rules.
  CQuenbyRules(IQuenbyEngine& engine, IErrorReporter& errors, IWrapperSystem& system)
      : engine_(engine), errors_(errors), system_(system) {}
  CQuenbyRules(const CQuenbyRules&) = delete;
  CQuenbyRules& operator=(const CQuenbyRules&) = delete;

  // (Re)creates the engine and applies the default setting to it.
  int CreateEngine();
  // Stops a running engine, lets it wind down, deletes it.
  int ShutdownEngine();

  int ApplyCapData(const CQuenbyCapData& record);
  int SetDestination(const engine::CapDst* capDst);
  int SetSource(const engine::CapSrc* capSrc);

  // kCommandRun, kCommandStop or kCommandPause.
  int Execute(int command);
  int PlayPause();
  int StopOrPlay();

  int LoadProfileFile(const char* path);
  int ResetToDefault();
  int SetStillImage(const char* path);
  int IsCameraInUse() const;
  int SetPreviewMode(bool on);

  std::uint32_t CaptureState() const;
  std::uint32_t MenuState() const;

  void SetPreviewWindow(HWND window) { previewWnd_ = window; }
  HWND PreviewWindow() const { return previewWnd_; }
  const CQuenbyCapData& Current() const { return current_; }
  const std::string& StillImage() const { return stillImage_; }
  const std::string& LastProfilePath() const { return lastProfilePath_; }

 private:
  // SetDestination and SetSource without forgetting the profile file loaded last.
  int SendDestination(const engine::CapDst* capDst);
  int SendSource(const engine::CapSrc* capSrc);
  bool Executing() const { return engine_.Exists() && engine_.IsExecute() != 0; }

  IQuenbyEngine& engine_;
  IErrorReporter& errors_;
  IWrapperSystem& system_;
  HWND previewWnd_ = nullptr;
  CQuenbyCapData current_;
  std::string lastProfilePath_;
  std::string stillImage_;
  CQuenbyCapData saved_;
};

}  // namespace halvik::control
