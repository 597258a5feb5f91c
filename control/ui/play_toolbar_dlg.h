// The playback toolbar (dialog 2007): the library's one permanent window. A frameless,
// skinned, resizable window with the live preview, the on-air lamp, start/pause, stop,
// the wizard, capture selection, settings, preview toggle, hide and quit buttons, and a
// seek bar with time and file name while a movie plays. It polls the engine every 100 ms
// and refreshes its buttons from the state words; the engine wrapper tells it about
// every change with message 1045.
//
// Its parts: play_toolbar_dlg.cpp is the window (start, end, timers, messages),
// play_toolbar_layout.cpp places the controls, play_toolbar_paint.cpp skins and paints
// (the pieces themselves are CToolbarPainter's), play_toolbar_commands.cpp runs the
// buttons, the menu, the tooltips and the seek bar. Their numbers are play_toolbar_ids.h.
#pragma once

#include <windows.h>

#include <iterator>
#include <memory>

#include "control/skin/bmp_button.h"
#include "control/skin/layout.h"
#include "control/skin/size_change_dlg.h"
#include "control/skin/size_change_wnd.h"
#include "control/skin/slider.h"
#include "control/skin/window_placement.h"
#include "control/ui/play_toolbar_ids.h"
#include "control/ui/toolbar_host.h"
#include "control/ui/toolbar_painter.h"
#include "control/ui/toolbar_rules.h"
#include "control/ui/video_frame_wnd.h"

namespace halvik::control {

inline constexpr UINT kToolbarTemplate = 2007;
inline constexpr UINT kToolbarNotify = WM_USER + 21;          // 1045, from the engine wrapper
inline constexpr UINT kToolbarUpdateControls = WM_USER + 22;  // 1046, posted to itself

class CPlayToolBarDlg : public ui::QS_CSizeChangeDlg {
 public:
  explicit CPlayToolBarDlg(ToolbarHost& host);
  ~CPlayToolBarDlg() override;

  HWND PreviewWindow() const { return preview_.Hwnd(); }
  bool PreviewShown() const { return previewShown_; }
  void ShowPreview(bool show);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}      // Enter must not close the toolbar
  void OnCancel() override {}  // nor Escape
  void OnDestroy() override;
  void OnSizeDelta(int dx, int dy) override;
  void OnDraw(HDC dc, const RECT& client) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  // The window (play_toolbar_dlg.cpp).
  bool CreatePreview();
  void UpdatePosition();
  void OnNotify(WPARAM what, LPARAM detail);
  LRESULT HitTest(POINT screen) const;
  // Skins and painting (play_toolbar_paint.cpp).
  void LoadSkins();
  RECT TimeRect() const;
  // Commands (play_toolbar_commands.cpp).
  void RegisterCommands();
  void CreateTooltips();
  void ShowContextMenu(POINT screen);
  void Seek();
  toolbar::ToolbarFacts Facts() const;

  ToolbarHost& host_;
  CVideoFrameWnd preview_;
  ui::QS_CBmpToggleButton playPause_;
  std::unique_ptr<ui::QS_CBmpButton> buttons_[std::size(toolbar::kButtonSkins)];
  ui::QS_CSliderCtrlWithCustomDraw seekBar_;
  ui::QS_CSizeChangeWndProc resizer_;
  ui::QS_CTuvoWndPosAdjuster adjuster_;
  ui::QS_CWindowSizeDataRegis placement_;
  HWND tooltip_ = nullptr;
  CToolbarPainter painter_;
  bool previewShown_ = true;
  bool layoutFollowsSize_ = true;
  bool started_ = false;
  RECT savedWindowRect_ = {};
  SIZE startSize_ = {};
};

}  // namespace halvik::control
