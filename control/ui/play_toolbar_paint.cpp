// The playback toolbar's skins and painting: the faces of its buttons and seek bar, and
// what a paint shows. The painter loads its pieces once, at the start; every paint only
// gathers the view and hands it over.
#include "control/ui/play_toolbar_dlg.h"

#include "control/core/library_module.h"
#include "control/core/path_join.h"
#include "control/core/state_words.h"
#include "control/core/wide_text.h"
#include "control/ui/play_toolbar_layout.h"
#include "engine/quenby.h"

namespace halvik::control {

using namespace toolbar;

// Each skin object is attached to the control that Item() finds, so the dialog's controls must
// exist before this runs.
void CPlayToolBarDlg::LoadSkins() {
  const HINSTANCE instance = LibraryInstance();
  playPause_.SetInstance(instance);
  playPause_.Attach(Item(kPlayPause));
  playPause_.SetToggleFaces(kPlayPauseUnchecked.normal, kPlayPauseUnchecked.pressed, kPlayPauseUnchecked.disabled,
                            kPlayPauseUnchecked.hover, kPlayPauseChecked.normal, kPlayPauseChecked.pressed,
                            kPlayPauseChecked.disabled, kPlayPauseChecked.hover);
  // buttons_ is sized from kButtonSkins, so slot i belongs to row i: slot 0 is stop, slot 6 quit.
  // A row added to the table gets its object here.
  for (std::size_t i = 0; i < std::size(kButtonSkins); ++i) {
    const ButtonSkin& skin = kButtonSkins[i];
    buttons_[i] = std::make_unique<ui::QS_CBmpButton>();
    buttons_[i]->SetInstance(instance);
    buttons_[i]->Attach(Item(skin.id));
    // The order is normal, pressed, disabled, hover, and the ids need not rise with it: stop
    // passes 2045, 2046, 2048, 2047.
    buttons_[i]->SetFaces(skin.faces.normal, skin.faces.pressed, skin.faces.disabled, skin.faces.hover);
  }
  seekBar_.SetMode(ui::QS_CSliderCtrlSP::kNotify | ui::QS_CSliderCtrlSP::kOwnDrag);
  seekBar_.SetSkin(kSeekBarSkin.leftCap, kSeekBarSkin.rightCap, kSeekBarSkin.middle, kSeekBarSkin.thumb,
                   kSeekBarSkin.fill, instance);
  seekBar_.EnableFill(true);
  painter_.Load(instance, LoadLibraryText(kFontFaceString));
}

void CPlayToolBarDlg::OnDraw(HDC dc, const RECT& client) {
  ToolbarView view;
  view.previewShown = previewShown_;
  view.onAir = (host_.MenuState() & kMenuOnAir) != 0;
  view.preview = ChildRect(Hwnd(), preview_.Hwnd());
  view.seekBarShown = IsWindowVisible(Item(kSeekBar)) != FALSE;
  view.seekBar = ChildRect(Hwnd(), Item(kSeekBar));
  if (view.seekBarShown) {
    char text[64] = {};
    GetWindowTextA(Item(kTimeText), text, sizeof text);
    view.timeText = text;
    // The engine keeps the path as code-page bytes; the name is shown as UTF-16.
    if (host_.SourceKind() == engine::kCapKindMovie) view.fileName = FileNameOf(FromCodePage(host_.MovieFilePath()));
  }
  painter_.Paint(dc, client, view);
}

// Worked out afresh from the current client area and seek bar position, so the result stays right
// after a resize.
RECT CPlayToolBarDlg::TimeRect() const {
  RECT client = {};
  GetClientRect(Hwnd(), &client);
  return ToolbarTimeRect(client, ChildRect(Hwnd(), Item(kSeekBar)));
}

}  // namespace halvik::control
