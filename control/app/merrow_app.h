// The control library's application object: one per process. It owns the engine wrapper
// with the setting in force and the playback toolbar, runs the library's start and end
// (Merrow_Initialize, Merrow_Finalize) and answers the state words the shell asks for.
// Every export works through it on the shell's user-interface thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "control/core/quenby_main.h"
#include "control/ui/play_toolbar_dlg.h"
#include "control/ui/toolbar_host.h"

namespace halvik::control {

class CMerrowApp : public ToolbarHost {
 public:
  CMerrowApp();
  ~CMerrowApp() override;

  // The process's application object, started on first use (locale, common controls,
  // module folder).
  static CMerrowApp& Instance();

  int Initialize(HWND owner);
  int Finalize();
  bool Initialised() const { return initialised_; }

  // State word: 0x1 = show the wizard at start-up, 0x2 = a modal dialog of the library is
  // open (the toolbar is disabled).
  int State() const;
  // The setup wizard and the capture selection, owned by the toolbar; 1 or 0.
  int Wizard();
  int SelectCaptureMethod();
  HWND Toolbar() const { return toolbar_ ? toolbar_->Hwnd() : nullptr; }
  CQuenbyMain& Main() { return main_; }

  // ToolbarHost
  std::uint32_t MenuState() const override { return main_.MenuState(); }
  bool EngineExecuting() const override;
  int SourceKind() const override;
  std::string MovieFilePath() const override;
  std::uint32_t PlayLength() const override;
  std::uint32_t PlayPosition() const override;
  void Seek(std::uint32_t positionMs) override;
  void PreviewResized(const RECT& client) override;
  void PlayPause() override { main_.PlayPause(); }
  void StopOrPlay() override { main_.StopOrPlay(); }
  void RunWizard() override { Wizard(); }
  void RunCaptureSelection() override { SelectCaptureMethod(); }
  void ShowSettings() override;
  void ShowHelp() override;
  void ShowVersion() override;
  // The profile dialogs (open 1: open a profile, 0: save the setting in force as one).
  void OpenProfile(int open) override;
  void SelectProfile();
  void EditProfile();
  void RequestQuit() override;

 private:
  void ChooseStillImage();

  CQuenbyMain main_;
  std::unique_ptr<CPlayToolBarDlg> toolbar_;
  HWND owner_ = nullptr;
  bool initialised_ = false;
};

}  // namespace halvik::control
