/*
 * Runs the playback toolbar window: it builds the controls and the preview, polls the host by
 * timer for the play position, and turns window messages into host calls, resizing or a menu.
 * Start-up order matters, because started_ is set last and until then size changes are ignored and
 * no placement is saved. previewShown_ is the user's choice of whether the preview is open; engine
 * notifications show or hide the preview window only within that choice.
 */
#include "control/ui/play_toolbar_dlg.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/quenby_main.h"
#include "control/ui/play_toolbar_layout.h"

namespace halvik::control {
namespace {

using namespace toolbar;

// Message 1045's lParam after kNotifyExecuted: the command the engine carried out.
constexpr LPARAM kExecutedRun = kCommandRun;
constexpr LPARAM kExecutedStop = kCommandStop;

toolbar::Box ToBox(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

CPlayToolBarDlg::CPlayToolBarDlg(ToolbarHost& host)
    : QS_CSizeChangeDlg(kToolbarTemplate), host_(host), placement_("ToolBar Window size") {
  // This runs before the window exists, so the handlers must ask for Hwnd() when they are called
  // and not keep it from here.
  RegisterCommands();
}

CPlayToolBarDlg::~CPlayToolBarDlg() = default;

BOOL CPlayToolBarDlg::OnInitDialog() {
  QS_CSizeChangeDlg::OnInitDialog();
  RECT window = {};
  GetWindowRect(Hwnd(), &window);
  // Measured before anything resizes the window: this is both the smallest size the user can drag
  // to and the width used while the preview is hidden.
  startSize_ = {window.right - window.left, window.bottom - window.top};
  SetMinTrackSize(startSize_);
  resizer_.Init(Hwnd(), {true, startSize_, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, kResizeTimer});

  seekBar_.Attach(Item(kSeekBar));
  // The slider has a fixed scale, not the play length, so positions pass through SliderPosition on
  // the way in and SeekTarget on the way out.
  SendMessageA(Item(kSeekBar), TBM_SETRANGE, FALSE, MAKELPARAM(0, toolbar::kSeekScale));
  SendMessageA(Item(kSeekBar), TBM_SETPAGESIZE, 0, toolbar::kSeekPage);
  SendMessageA(Item(kSeekBar), TBM_SETLINESIZE, 0, toolbar::kSeekPage);
  SendMessageA(Item(kSeekBar), TBM_SETPOS, TRUE, 0);
  InvalidateRect(Item(kSeekBar), nullptr, TRUE);
  SetTimer(Hwnd(), kPositionTimer, kPollPeriodMs, nullptr);

  // After a failure the dialog stays open, but started_ remains false and the refresh timer is
  // never set.
  if (!CreatePreview()) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrToolbarStart);
    return TRUE;
  }
  ShowWindow(preview_.Hwnd(), SW_HIDE);
  LoadSkins();
  LayOutControls(Hwnd(), preview_.Hwnd(), painter_);
  AnchorControls(adjuster_, Hwnd(), preview_.Hwnd());
  CreateTooltips();
  SetTimer(Hwnd(), kRefreshTimer, kPollPeriodMs, nullptr);
  placement_.Restore(Hwnd());
  // The source was given before the toolbar existed: show or hide the seek bar for it now.
  OnNotify(kNotifySourceSet, 0);
  started_ = true;
  return TRUE;
}

bool CPlayToolBarDlg::CreatePreview() {
  const RECT rect = ChildRect(Hwnd(), Item(kPreviewPlaceholder));
  if (!preview_.Create(Hwnd(), rect)) return false;
  preview_.OnResized([this](const RECT& client) { host_.PreviewResized(client); });
  return true;
}

void CPlayToolBarDlg::OnDestroy() {
  KillTimer(Hwnd(), kPositionTimer);
  KillTimer(Hwnd(), kRefreshTimer);
  // The shrunken size without preview is never stored.
  if (started_ && previewShown_) placement_.Save(Hwnd());
  if (tooltip_) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  QS_CSizeChangeDlg::OnDestroy();
}

void CPlayToolBarDlg::ShowPreview(bool show) {
  // A second hide in a row would overwrite savedWindowRect_ with the shrunken size, and the full
  // size could not be restored.
  if (show == previewShown_) return;
  previewShown_ = show;
  resizer_.SetEnabled(show);
  ShowWindow(preview_.Hwnd(), show ? SW_SHOW : SW_HIDE);
  RECT window = {};
  GetWindowRect(Hwnd(), &window);
  SIZE size = {};
  if (!show) {
    // The start width, and the height less everything down to the preview's bottom.
    savedWindowRect_ = window;
    const RECT preview = ChildRect(Hwnd(), preview_.Hwnd());
    // For example, a window 500 high whose preview ends at 400 shrinks to a height of 100.
    size = {startSize_.cx, (window.bottom - window.top) - preview.bottom};
  } else {
    size = {savedWindowRect_.right - savedWindowRect_.left, savedWindowRect_.bottom - savedWindowRect_.top};
  }
  // SetWindowPos sends its size messages before it returns, so the flag is down just for this
  // resize and OnSizeDelta can tell it from one made by the user.
  layoutFollowsSize_ = false;
  SetWindowPos(Hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layoutFollowsSize_ = true;
  adjuster_.EnableOffsets(!show);
  adjuster_.Apply();
  InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CPlayToolBarDlg::OnSizeDelta(int dx, int dy) {
  if (!started_) return;
  FollowSizeDelta(Hwnd(), preview_.Hwnd(), dx, dy, layoutFollowsSize_);
  adjuster_.Record();
}

void CPlayToolBarDlg::UpdatePosition() {
  const std::uint32_t length = host_.PlayLength();
  const std::uint32_t position = host_.PlayPosition();
  // TBM_SETPOS sends no WM_HSCROLL, so moving the slider here does not come back as a call of
  // Seek.
  SendMessageA(Item(kSeekBar), TBM_SETPOS, TRUE, toolbar::SliderPosition(position, length));
  UpdateWindow(Item(kSeekBar));
  const std::string text = toolbar::TimeText(LoadLibraryString(kTimeFormatString).c_str(), position, length);
  SetWindowTextA(Item(kTimeText), text.c_str());
  const RECT rect = TimeRect();
  InvalidateRect(Hwnd(), &rect, FALSE);
}

void CPlayToolBarDlg::OnNotify(WPARAM what, LPARAM detail) {
  if (what == kNotifyExecuted) {
    // A preview the user has closed stays closed when the engine runs; the stop below likewise
    // leaves previewShown_ alone, so the next run shows the window again.
    if (previewShown_ && detail == kExecutedRun) ShowWindow(preview_.Hwnd(), SW_SHOW);
    if (previewShown_ && detail == kExecutedStop) ShowWindow(preview_.Hwnd(), SW_HIDE);
    InvalidateRect(Hwnd(), nullptr, FALSE);
  } else if (what == kNotifySourceSet) {
    // The seek bar shows for a movie only.
    const int kind = host_.SourceKind();
    if (kind == engine::kCapKindMovie) ShowWindow(Item(kSeekBar), SW_SHOW);
    // Any kind other than these three leaves the seek bar as it was.
    if (kind == engine::kCapKindWindow || kind == engine::kCapKindDesktop) ShowWindow(Item(kSeekBar), SW_HIDE);
    InvalidateRect(Hwnd(), nullptr, FALSE);
  }
}

LRESULT CPlayToolBarDlg::HitTest(POINT screen) const {
  // HTCAPTION lets the user drag the window by its body. The resize zone answers HTCLIENT instead,
  // so that its mouse messages arrive as client messages and reach resizer_; a maximized window
  // has no such zone.
  if (IsZoomed(Hwnd())) return HTCAPTION;
  POINT client = screen;
  ScreenToClient(Hwnd(), &client);
  RECT rect = {};
  GetClientRect(Hwnd(), &rect);
  return toolbar::InResizeZone(ToBox(rect), client.x, client.y) ? HTCLIENT : HTCAPTION;
}

bool CPlayToolBarDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case kToolbarNotify:
      OnNotify(wParam, lParam);
      return true;
    case kToolbarUpdateControls:
      UpdateDialogControls(true);
      return true;
    case WM_TIMER:
      if (wParam == kPositionTimer) {
        UpdatePosition();
      } else if (wParam == kRefreshTimer) {
        // One refresh waits at a time.
        MSG pending;
        if (!PeekMessageA(&pending, Hwnd(), kToolbarUpdateControls, kToolbarUpdateControls, PM_NOREMOVE)) {
          PostMessageA(Hwnd(), kToolbarUpdateControls, 0, 0);
        }
      } else if (wParam == kResizeTimer) {
        resizer_.OnTimer();
      } else {
        // A timer with another id goes on to the base class.
        break;
      }
      return true;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) != Item(kSeekBar)) break;
      Seek();
      return true;
    case WM_NCHITTEST:
      // The hit code travels through SetMessageResult because a dialog procedure's return value
      // for this message only says that it was handled. The GET_X and GET_Y macros keep the sign,
      // which screen points left of or above the primary monitor need.
      SetMessageResult(HitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_SETCURSOR:
      if (resizer_.Handle(message, wParam, lParam)) {
        result = TRUE;
        return true;
      }
      break;
    case WM_NCRBUTTONDOWN:
      // Where HitTest answers HTCAPTION, a right click arrives as a non-client message. Its lParam
      // already holds screen coordinates, as WM_CONTEXTMENU expects, and is passed on unchanged.
      PostMessageA(Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Hwnd()), lParam);
      return true;
    case WM_CONTEXTMENU: {
      // (-1, -1): opened from the keyboard, at the cursor.
      POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (point.x == -1 && point.y == -1) GetCursorPos(&point);
      ShowContextMenu(point);
      return true;
    }
    case WM_HELP:
      host_.ShowHelp();
      result = TRUE;
      return true;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) != preview_.Hwnd()) break;
      // Unlike the hit test, this message takes the dialog procedure's return value itself as the
      // answer, so the brush goes straight into `result`.
      result = reinterpret_cast<INT_PTR>(preview_.BackBrush());
      return true;
    default:
      break;
  }
  return QS_CSizeChangeDlg::OnMessage(message, wParam, lParam, result);
}

}  // namespace halvik::control
