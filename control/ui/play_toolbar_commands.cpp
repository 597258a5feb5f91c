// The playback toolbar's commands: its buttons and its menu run the host's actions, the
// state rules enable and check them, each button has its tooltip, and the seek bar seeks.
#include "control/ui/play_toolbar_dlg.h"

#include <commctrl.h>

#include <string>

#include "common/win/ui_language.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"

namespace halvik::control {

using namespace toolbar;

namespace {

// Menu commands 3051 and 3052 open the profile dialog to open or to save.
constexpr int kProfileSave = 0, kProfileOpen = 1;
// The commands whose enabled and checked state follows the state rules.
constexpr int kStateCommands[] = {kStop, kPlayPause, kSelect, kPreviewToggle, kSeekBar};

}  // namespace

void CPlayToolBarDlg::RegisterCommands() {
  OnCommandId(kPlayPause, [this] { host_.PlayPause(); });
  OnCommandId(kStop, [this] { host_.StopOrPlay(); });
  OnCommandId(kWizard, [this] { host_.RunWizard(); });
  OnCommandId(kSelect, [this] { host_.RunCaptureSelection(); });
  OnCommandId(kSettings, [this] { host_.ShowSettings(); });
  OnCommandId(kPreviewToggle, [this] { ShowPreview(!previewShown_); });
  OnCommandId(kHide, [this] { ShowWindow(Hwnd(), SW_HIDE); });
  OnCommandId(kQuit, [this] {
    if (ShowMessageBox(kMsgConfirmQuit, MB_YESNO | MB_ICONQUESTION) == IDYES) host_.RequestQuit();
  });
  OnCommandId(kHelp, [this] { host_.ShowHelp(); });
  OnCommandId(kVersion, [this] { host_.ShowVersion(); });
  OnCommandId(kOpenProfile, [this] { host_.OpenProfile(kProfileOpen); });
  OnCommandId(kSaveProfile, [this] { host_.OpenProfile(kProfileSave); });
  for (int id : kStateCommands) {
    OnUpdateId(static_cast<UINT>(id), [this, id](ui::CmdUI& cmd) {
      const toolbar::CommandState state = toolbar::StateOf(id, Facts());
      cmd.Enable(state.enabled);
      if (id != kSeekBar) cmd.SetCheck(state.checked ? 1 : 0);
    });
  }
}

toolbar::ToolbarFacts CPlayToolBarDlg::Facts() const {
  return {host_.MenuState(), host_.EngineExecuting(), host_.SourceKind(), previewShown_};
}

void CPlayToolBarDlg::CreateTooltips() {
  // A Unicode tooltip given UTF-16 texts: the tips read whole whatever the code page.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, LibraryInstance(), nullptr);
  if (!tooltip_) return;
  for (int id : kTooltipIds) {
    const std::wstring text = LoadLibraryText(static_cast<UINT>(id));
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = Hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(Item(id));
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SetTooltip(tooltip_);
}

void CPlayToolBarDlg::ShowContextMenu(POINT screen) {
  HMENU menu = win::LoadUiMenu(LibraryInstance(), kToolbarMenu);
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, Hwnd(), nullptr);
  }
  DestroyMenu(menu);
}

void CPlayToolBarDlg::Seek() {
  const int slider = static_cast<int>(SendMessageA(Item(kSeekBar), TBM_GETPOS, 0, 0));
  host_.Seek(toolbar::SeekTarget(slider, host_.PlayLength()));
}

}  // namespace halvik::control
