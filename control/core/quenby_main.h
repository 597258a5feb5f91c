// The engine wrapper: the only place where the control library talks to the capture
// engine. It owns the engine, keeps the capture setting in force, turns a setting into
// the engine's destination and source, runs play, stop and pause, and tells the toolbar
// about every change with a message sent synchronously, so that the toolbar has reacted
// by the time a call returns. The rules themselves are CQuenbyRules (quenby_rules.h);
// this class gives them the engine, error boxes and the Windows answers they ask for.
// Every operation returns 1 for success and 0 for failure; a failure has already been
// shown to the user in one error box.
// All calls come from the user-interface thread that created the engine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "control/core/messages.h"
#include "control/core/quenby_eng.h"
#include "control/core/quenby_rules.h"
#include "control/profile/cap_data.h"

namespace halvik::control {

// The notification message the wrapper sends to its target; wParam is an
// EngineNotification, lParam its detail.
inline constexpr UINT kEngineNotifyMessage = 1045;

// Whether two profile paths name the same file for LoadProfileFile: compared without
// regard to case, one trailing backslash ignored, at most 260 characters.
bool SameProfilePath(const std::string& a, const std::string& b);

// The wrapper's rules' questions answered by Windows, and its notifications sent as
// messages to the toolbar.
class CWrapperDesktop final : public IWrapperSystem {
 public:
  void SetNotifyTarget(HWND window, UINT message) {
    notifyWnd_ = window;
    notifyMsg_ = message;
  }

  bool FileExists(const char* path) const override;
  bool WindowExists(HWND window) const override { return IsWindow(window) != FALSE; }
  bool SameProfilePath(const std::string& a, const std::string& b) const override {
    return control::SameProfilePath(a, b);
  }
  std::string DefaultProfileName() const override;
  void Notify(EngineNotification what, int detail) override;
  void WaitForWindDown(unsigned ms) override;

 private:
  HWND notifyWnd_ = nullptr;
  UINT notifyMsg_ = kEngineNotifyMessage;
};

class CQuenbyMain {
 public:
  CQuenbyMain() = default;
  // Stops and deletes the engine.
  virtual ~CQuenbyMain();
  CQuenbyMain(const CQuenbyMain&) = delete;
  CQuenbyMain& operator=(const CQuenbyMain&) = delete;

  // (Re)creates the engine and applies the default setting to it.
  int CreateEngine() { return rules_.CreateEngine(); }
  // Stops a running engine, waits 2000 ms for its threads to wind down, deletes it.
  int ShutdownEngine() { return rules_.ShutdownEngine(); }

  // Makes `record` the setting in force and sends it to the engine.
  int ApplyCapData(const CQuenbyCapData& record) { return rules_.ApplyCapData(record); }
  // Sends a destination; the preview window and still image in force are filled in, and
  // while a client holds the camera its current width and height are kept.
  int SetDestination(const engine::CapDst* capDst) { return rules_.SetDestination(capDst); }
  int SetSource(const engine::CapSrc* capSrc) { return rules_.SetSource(capSrc); }

  // kCommandRun, kCommandStop or kCommandPause.
  int Execute(int command) { return rules_.Execute(command); }
  // Pause when running, otherwise run.
  int PlayPause() { return rules_.PlayPause(); }
  // Stop when running or paused, otherwise run.
  int StopOrPlay() { return rules_.StopOrPlay(); }

  // Reads a user capture profile file and applies it. The file loaded last is not read
  // again when asked for once more, even in other letters, as long as its setting is
  // still the one in force: any other setting given since (a record, a destination or a
  // source, a new engine) makes the next request read the file again.
  int LoadProfileFile(const char* path) { return rules_.LoadProfileFile(path); }
  // Applies the default setting, named "デフォルト".
  int ResetToDefault() { return rules_.ResetToDefault(); }
  // The BMP sent while stopped or paused; a path that is empty or names no file clears it.
  int SetStillImage(const char* path) { return rules_.SetStillImage(path); }
  // 1 while a client application is using the virtual camera.
  int IsCameraInUse() const { return rules_.IsCameraInUse(); }
  // On: frames go to the preview window only, never to the camera (the setup wizard);
  // the setting in force is kept aside. Off: that setting is applied again.
  int SetPreviewMode(bool on) { return rules_.SetPreviewMode(on); }

  // The words the shell and the toolbar check and grey their commands with.
  std::uint32_t CaptureState() const { return rules_.CaptureState(); }
  std::uint32_t MenuState() const { return rules_.MenuState(); }

  // The toolbar's preview area, copied into every destination sent.
  void SetPreviewWindow(HWND window) { rules_.SetPreviewWindow(window); }
  HWND PreviewWindow() const { return rules_.PreviewWindow(); }
  // Where notifications go (the toolbar and kEngineNotifyMessage); a null window gets none.
  void SetNotifyTarget(HWND window, UINT message = kEngineNotifyMessage) { desktop_.SetNotifyTarget(window, message); }

  const CQuenbyCapData& Current() const { return rules_.Current(); }
  const std::string& StillImage() const { return rules_.StillImage(); }
  const std::string& LastProfilePath() const { return rules_.LastProfilePath(); }
  // The engine itself, for the queries the toolbar and the wizard make (play position
  // and length, seeking, the preview rectangle, probing a movie).
  const CQuenbyEng& Engine() const { return engine_; }

 private:
  // Declared before the rules, which hold references to them.
  CQuenbyEng engine_;
  CErrorBoxReporter errors_;
  CWrapperDesktop desktop_;
  CQuenbyRules rules_{engine_, errors_, desktop_};
};

}  // namespace halvik::control
