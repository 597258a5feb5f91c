// The playback toolbar (dialog 2007): the library's one permanent window. A frameless,
// skinned, resizable window with the live preview, the on-air lamp, start/pause, stop,
// the wizard, capture selection, settings, preview toggle, hide and quit buttons, and a
// seek bar with time and file name while a movie plays. It polls the engine every 100 ms
// and refreshes its buttons from the state words; the engine wrapper tells it about
// every change with message 1045.
#pragma once

#include <windows.h>

#include <memory>

#include "control/skin/bmp_button.h"
#include "control/skin/layout.h"
#include "control/skin/size_change_dlg.h"
#include "control/skin/size_change_wnd.h"
#include "control/skin/slider.h"
#include "control/skin/window_placement.h"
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
  void RegisterCommands();
  bool CreatePreview();
  void LoadSkins();
  void LayOut();
  void SetAnchors();
  void CreateTooltips();
  void UpdatePosition();
  void Seek();
  void OnNotify(WPARAM what, LPARAM detail);
  void ShowContextMenu(POINT screen);
  LRESULT HitTest(POINT screen) const;
  void MoveBy(int id, int dx, int dy, int dw, int dh) const;
  RECT TimeRect() const;
  toolbar::ToolbarFacts Facts() const;

  ToolbarHost& host_;
  CVideoFrameWnd preview_;
  ui::QS_CBmpToggleButton playPause_;
  std::unique_ptr<ui::QS_CBmpButton> buttons_[7];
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
