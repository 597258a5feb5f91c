/*
 * Ties the engine wrapper, the playback toolbar and the stored settings together. Initialize
 * creates the engine and then the toolbar, and points the engine's preview and notifications at
 * the toolbar before the saved settings are loaded. Finalize stores the setting in force and shuts
 * the engine down. In between, the toolbar has this object as its host: playback queries go to the
 * engine and answer zero or false while there is none, and the dialogs are handed the toolbar's
 * window.
 */
#include "control/app/merrow_app.h"

#include <commctrl.h>

#include <clocale>

#include "control/app/help.h"
#include "control/core/error_codes.h"
#include "control/core/folders.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/reg_profile.h"
#include "control/pipe/pipe_client.h"
#include "control/profile/profile_files.h"
#include "control/ui/wizard_capturer_dlg.h"
#include "control/app/foreground.h"
#include "control/ui/prof_edit_dlg.h"
#include "control/ui/prof_open_dlg.h"
#include "control/ui/prof_select_dlg.h"
#include "control/ui/param_dlg.h"
#include "control/ui/version_info_dlg.h"

namespace halvik::control {
namespace {


bool FileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CMerrowApp::CMerrowApp() {
  // The library's start: Japanese C runtime locale, the common controls, its folder.
  std::setlocale(LC_ALL, "japanese");
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  ModuleDir();
}

CMerrowApp::~CMerrowApp() = default;

CMerrowApp& CMerrowApp::Instance() {
  // Built on the first call; the language makes that construction run once even if two threads
  // arrive together.
  static CMerrowApp app;
  return app;
}

int CMerrowApp::Initialize(HWND owner) {
  // A repeated call succeeds without doing anything, and the owner passed to it is ignored.
  if (initialised_) return 1;
  owner_ = owner;
  if (!main_.CreateEngine()) return 0;
  auto toolbar = std::make_unique<CPlayToolBarDlg>(*this);
  if (!toolbar->Create(owner)) {
    ShowErrorBox(kMsgToolbarCreateFailed, nullptr, kErrToolbarCreate);
    return 0;
  }
  // Stored only after Create succeeded, so Toolbar() stays null when creation fails.
  toolbar_ = std::move(toolbar);
  main_.SetPreviewWindow(toolbar_->PreviewWindow());
  main_.SetNotifyTarget(toolbar_->Hwnd(), kToolbarNotify);

  std::string settings;
  // A missing settings file is no error and leaves the engine wrapper's record as it is; only a
  // file that exists but fails to load forces the defaults.
  if (AppSettingsFile(settings) && FileExists(settings) && !main_.LoadProfileFile(settings.c_str())) {
    main_.ResetToDefault();
  }
  ChooseStillImage();
  initialised_ = true;
  ShowWindow(toolbar_->Hwnd(), SW_SHOW);
  return 1;
}

void CMerrowApp::ChooseStillImage() {
  std::string still;
  // An absent value reads as 0 and so selects the default image.
  if (LibraryProfile().GetInt(kMainDataSection, kCapBackImageShowKey, 0) != 0) {
    UserStillImage(still);
  } else {
    DefaultStillImage(still);
  }
  main_.SetStillImage(still.c_str());
}

int CMerrowApp::Finalize() {
  // Only a setting that was really in force is stored: after a failed start the record is
  // the default, and writing it would replace the user's stored setting.
  std::string settings;
  if (initialised_ && AppSettingsFile(settings)) SaveProfileFile(settings.c_str(), main_.Current(), nullptr);
  main_.ShutdownEngine();
  if (toolbar_ && toolbar_->Hwnd()) CloseWindow(toolbar_->Hwnd());
  owner_ = nullptr;
  initialised_ = false;
  return 1;
}

int CMerrowApp::State() const {
  // An absent value reads as 1, so the wizard bit is set until 0 is stored. With no stored value
  // and a disabled toolbar the result is 0x1 | 0x2 = 0x3.
  int state = LibraryProfile().GetInt(kMainDataSection, kStartExecWizardKey, 1) != 0 ? 0x1 : 0;
  const HWND toolbar = Toolbar();
  if (toolbar && !IsWindowEnabled(toolbar)) state |= 0x2;
  return state;
}

int CMerrowApp::Wizard() {
  return RunWizardFlow(main_, Toolbar(), [](HWND window) { BringToForeground(window); });
}

int CMerrowApp::SelectCaptureMethod() {
  return RunCaptureSelectionFlow(main_, Toolbar(), [](HWND window) { BringToForeground(window); });
}

bool CMerrowApp::EngineExecuting() const { return main_.Engine() && main_.Engine().IsExecute() != 0; }

int CMerrowApp::SourceKind() const { return main_.Current().src.nKind; }

std::string CMerrowApp::MovieFilePath() const {
  // Empty for any source other than a movie, even if the record still holds a path.
  return SourceKind() == engine::kCapKindMovie ? main_.Current().filePath : std::string();
}

std::uint32_t CMerrowApp::PlayLength() const {
  return main_.Engine() ? static_cast<std::uint32_t>(main_.Engine().GetPlayLength()) : 0;
}

std::uint32_t CMerrowApp::PlayPosition() const {
  return main_.Engine() ? static_cast<std::uint32_t>(main_.Engine().GetPlayPos()) : 0;
}

void CMerrowApp::Seek(std::uint32_t positionMs) {
  if (main_.Engine()) main_.Engine().SetPlayPos(static_cast<int>(positionMs));
}

void CMerrowApp::PreviewResized(const RECT& client) {
  if (main_.Engine()) main_.Engine().SetPreviewRect(client);
}

void CMerrowApp::ShowHelp() { OpenHelpContents(); }

void CMerrowApp::OpenProfile(int open) {
  CQuenbyCapData record;
  // When saving, the dialog starts from a copy of the setting in force; when opening, it gets a
  // fresh record, which is applied only after OK.
  if (!open) main_.Current().CopyTo(record);
  if (ui::ShowProfOpenDialog(Toolbar(), open != 0, record) == IDOK && open) main_.ApplyCapData(record);
}

void CMerrowApp::SelectProfile() { ui::ShowProfSelectDialog(Toolbar(), main_); }

void CMerrowApp::EditProfile() { ui::ShowProfEditDialog(Toolbar()); }
void CMerrowApp::ShowSettings() { ShowSettingsDialog(Toolbar(), main_); }

void CMerrowApp::ShowVersion() { ShowVersionDialog(Toolbar()); }

void CMerrowApp::RequestQuit() {
  QS_CPipeCli client;
  // With no pipe to connect to, the request is dropped silently.
  if (!client.Connect()) return;
  client.SendQuit({0, 0});
  client.Disconnect();
}

}  // namespace halvik::control
