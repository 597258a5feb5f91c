// The engine wrapper: the only place where the control library talks to the capture
// engine. It owns the engine, keeps the capture setting in force, turns a setting into
// the engine's destination and source (destination first, since a new destination makes
// the engine forget its source), runs play, stop and pause, and tells the toolbar about
// every change with a message sent synchronously, so that the toolbar has reacted by the
// time a call returns. Every operation returns 1 for success and 0 for failure; a
// failure has already been shown to the user in one error box.
// All calls come from the user-interface thread that created the engine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "control/core/quenby_eng.h"
#include "control/profile/cap_data.h"

namespace halvik::control {

// The notification the wrapper sends to its target, and its wParam values.
inline constexpr UINT kEngineNotifyMessage = 1045;
enum EngineNotification : WPARAM {
  kNotifyExecuted = 0,        // lParam: the command the engine carried out (1, 2 or 3)
  kNotifySourceSet = 1,       // lParam 0
  kNotifyDestinationSet = 2,  // lParam 0
};

class CQuenbyMain {
 public:
  CQuenbyMain() = default;
  // Stops and deletes the engine.
  virtual ~CQuenbyMain();
  CQuenbyMain(const CQuenbyMain&) = delete;
  CQuenbyMain& operator=(const CQuenbyMain&) = delete;

  // (Re)creates the engine and applies the default setting to it.
  int CreateEngine();
  // Stops a running engine, waits 2000 ms for its threads to wind down, deletes it.
  int ShutdownEngine();

  // Makes `record` the setting in force and sends it to the engine.
  int ApplyCapData(const CQuenbyCapData& record);
  // Sends a destination; the preview window and still image in force are filled in, and
  // while a client holds the camera its current width and height are kept.
  int SetDestination(const engine::CapDst* capDst);
  int SetSource(const engine::CapSrc* capSrc);

  // 1 run, 2 stop, 3 pause.
  int Execute(int command);
  // Pause when running, otherwise run.
  int PlayPause();
  // Stop when running or paused, otherwise run.
  int StopOrPlay();

  // Reads a user capture profile file and applies it. The file loaded last is not read
  // again when asked for once more, even in other letters, as long as its setting is
  // still the one in force: any other setting given since (a record, a destination or a
  // source, a new engine) makes the next request read the file again.
  int LoadProfileFile(const char* path);
  // Applies the default setting, named "デフォルト".
  int ResetToDefault();
  // The BMP sent while stopped or paused; a path that is empty or names no file clears it.
  int SetStillImage(const char* path);
  // 1 while a client application is using the virtual camera.
  int IsCameraInUse() const;
  // On: frames go to the preview window only, never to the camera (the setup wizard);
  // the setting in force is kept aside. Off: that setting is applied again.
  int SetPreviewMode(bool on);

  // The words the shell and the toolbar check and grey their commands with.
  std::uint32_t CaptureState() const;
  std::uint32_t MenuState() const;

  // The toolbar's preview area, copied into every destination sent.
  void SetPreviewWindow(HWND window) { previewWnd_ = window; }
  HWND PreviewWindow() const { return previewWnd_; }
  // Where notifications go (the toolbar and kEngineNotifyMessage); a null window gets none.
  void SetNotifyTarget(HWND window, UINT message = kEngineNotifyMessage) {
    notifyWnd_ = window;
    notifyMsg_ = message;
  }

  const CQuenbyCapData& Current() const { return current_; }
  const std::string& StillImage() const { return stillImage_; }
  const std::string& LastProfilePath() const { return lastProfilePath_; }
  // The engine itself, for the queries the toolbar and the wizard make (play position
  // and length, seeking, the preview rectangle, probing a movie).
  const CQuenbyEng& Engine() const { return engine_; }

 private:
  // SetDestination and SetSource without forgetting the profile file loaded last.
  int SendDestination(const engine::CapDst* capDst);
  int SendSource(const engine::CapSrc* capSrc);
  void Notify(WPARAM what, LPARAM detail) const;
  bool Executing() const { return engine_ && engine_.IsExecute() != 0; }

  CQuenbyEng engine_;
  HWND previewWnd_ = nullptr;
  CQuenbyCapData current_;
  std::string lastProfilePath_;
  HWND notifyWnd_ = nullptr;
  UINT notifyMsg_ = kEngineNotifyMessage;
  std::string stillImage_;
  CQuenbyCapData saved_;
};

// Whether two profile paths name the same file for LoadProfileFile: compared without
// regard to case, one trailing backslash ignored, at most 260 characters.
bool SameProfilePath(const std::string& a, const std::string& b);

}  // namespace halvik::control
