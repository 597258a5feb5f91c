#include "control/ui/play_toolbar_dlg.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "control/skin/skin_bitmap.h"

namespace halvik::control {
namespace {

enum ControlId : int {
  kStop = 3017,
  kPlayPause = 3018,
  kSettings = 3019,
  kSelect = 3020,
  kQuit = 3021,
  kPreviewToggle = 3022,
  kSeekBar = 3023,
  kPreviewPlaceholder = 3024,
  kHide = 3025,
  kWizard = 3026,
  kOnAir = 3042,
  kTimeText = 3044,
  kHelp = 3049,
  kVersion = 3050,
  kOpenProfile = 3051,
  kSaveProfile = 3052,
};

constexpr UINT_PTR kPositionTimer = 221;
constexpr UINT_PTR kRefreshTimer = 222;
constexpr UINT_PTR kResizeTimer = 1000;
constexpr UINT kTimerMs = 100;
constexpr UINT kErrToolbarInit = 110000;
constexpr UINT kMenuToolbar = 2016;
constexpr UINT kTimeFormat = 1042;
constexpr UINT kFontFace = 1052;
constexpr std::uint32_t kMenuOnAir = 0x40;
constexpr int kSourceWindow = 1, kSourceRegion = 2, kSourceMovie = 3;

// The skinned plain buttons: id and faces normal, pressed, disabled, hover.
struct ButtonSkin {
  int id;
  UINT normal, pressed, disabled, hover;
};
constexpr ButtonSkin kButtonSkins[] = {
    {kStop, 2045, 2046, 2048, 2047},       {kWizard, 2049, 2050, 2051, 2052},
    {kSelect, 2057, 2058, 2059, 2060},     {kSettings, 2053, 2054, 2055, 2056},
    {kPreviewToggle, 2023, 2026, 2028, 2027}, {kHide, 2030, 2029, 2032, 2031},
    {kQuit, 2033, 2034, 2036, 2035},
};

constexpr int kTooltipIds[] = {kStop, kPlayPause, kSettings, kSelect, kQuit, kPreviewToggle, kHide, kWizard};

toolbar::Box ToBox(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT ChildRect(HWND parent, HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

CPlayToolBarDlg::CPlayToolBarDlg(ToolbarHost& host)
    : QS_CSizeChangeDlg(kToolbarTemplate), host_(host), placement_("ToolBar Window size") {
  RegisterCommands();
}

CPlayToolBarDlg::~CPlayToolBarDlg() = default;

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
  OnCommandId(kOpenProfile, [this] { host_.OpenProfile(1); });
  OnCommandId(kSaveProfile, [this] { host_.OpenProfile(0); });
  for (int id : {kStop, kPlayPause, kSelect, kPreviewToggle, kSeekBar}) {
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

BOOL CPlayToolBarDlg::OnInitDialog() {
  QS_CSizeChangeDlg::OnInitDialog();
  RECT window = {};
  GetWindowRect(Hwnd(), &window);
  startSize_ = {window.right - window.left, window.bottom - window.top};
  SetMinTrackSize(startSize_);
  resizer_.Init(Hwnd(), {true, startSize_, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, kResizeTimer});

  seekBar_.Attach(Item(kSeekBar));
  SendMessageA(Item(kSeekBar), TBM_SETRANGE, FALSE, MAKELPARAM(0, toolbar::kSeekScale));
  SendMessageA(Item(kSeekBar), TBM_SETPAGESIZE, 0, toolbar::kSeekPage);
  SendMessageA(Item(kSeekBar), TBM_SETLINESIZE, 0, toolbar::kSeekPage);
  SendMessageA(Item(kSeekBar), TBM_SETPOS, TRUE, 0);
  InvalidateRect(Item(kSeekBar), nullptr, TRUE);
  SetTimer(Hwnd(), kPositionTimer, kTimerMs, nullptr);

  if (!CreatePreview()) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrToolbarInit);
    return TRUE;
  }
  ShowWindow(preview_.Hwnd(), SW_HIDE);
  LoadSkins();
  LayOut();
  SetAnchors();
  CreateTooltips();
  SetTimer(Hwnd(), kRefreshTimer, kTimerMs, nullptr);
  placement_.Restore(Hwnd());
  // The source was given before the toolbar existed: show or hide the seek bar for it now.
  OnNotify(1, 0);
  started_ = true;
  return TRUE;
}

bool CPlayToolBarDlg::CreatePreview() {
  const RECT rect = ChildRect(Hwnd(), Item(kPreviewPlaceholder));
  if (!preview_.Create(Hwnd(), rect)) return false;
  preview_.OnResized([this](const RECT& client) { host_.PreviewResized(client); });
  return true;
}

void CPlayToolBarDlg::LoadSkins() {
  const HINSTANCE instance = LibraryInstance();
  playPause_.SetInstance(instance);
  playPause_.Attach(Item(kPlayPause));
  playPause_.SetToggleFaces(2037, 2038, 2039, 2040, 2041, 2042, 2043, 2044);
  for (std::size_t i = 0; i < std::size(kButtonSkins); ++i) {
    const ButtonSkin& skin = kButtonSkins[i];
    buttons_[i] = std::make_unique<ui::QS_CBmpButton>();
    buttons_[i]->SetInstance(instance);
    buttons_[i]->Attach(Item(skin.id));
    buttons_[i]->SetFaces(skin.normal, skin.pressed, skin.disabled, skin.hover);
  }
  seekBar_.SetMode(ui::QS_CSliderCtrlSP::kNotify | ui::QS_CSliderCtrlSP::kOwnDrag);
  seekBar_.SetSkin(2064, 2065, 2066, 2067, 2069, instance);
  seekBar_.EnableFill(true);
  painter_.Load(instance, LoadLibraryString(kFontFace));
}

void CPlayToolBarDlg::LayOut() {
  RECT client = {};
  GetClientRect(Hwnd(), &client);
  const auto size = [this](UINT id) { return painter_.PieceSize(id); };
  const toolbar::Box preview = toolbar::PreviewRect(ToBox(client), {size(2021).cx, 0}, {0, size(2020).cy},
                                                    {size(2022).cx, 0}, {0, size(2019).cy});
  MoveWindow(preview_.Hwnd(), preview.left, preview.top, preview.Width(), preview.Height(), TRUE);
  MoveWindow(Item(kPreviewPlaceholder), preview.left, preview.top, preview.Width(), preview.Height(), FALSE);

  ui::QS_WindowLiningUp::LineUp({Item(kPreviewToggle), Item(kHide), Item(kQuit)},
                                {client.right - 140, client.bottom - 27}, 7, -1);
  ui::QS_WindowLiningUp::LineUp({Item(kWizard), Item(kSettings), Item(kSelect)},
                                {client.left + 130, client.bottom - 71}, -1, 3);
  SetWindowPos(Item(kPlayPause), nullptr, client.left + 20, client.bottom - 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(Item(kStop), nullptr, client.left + 77, client.bottom - 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT seek = ChildRect(Hwnd(), Item(kSeekBar));
  const int height = client.bottom - client.top;
  MoveWindow(Item(kSeekBar), 169, height - 58, client.right - 208, seek.bottom - seek.top, TRUE);
}

void CPlayToolBarDlg::SetAnchors() {
  adjuster_.SetParent(Hwnd());
  for (int id : {kPlayPause, kStop, kWizard, kSelect, kSettings, kSeekBar}) {
    adjuster_.Add(Item(id), ui::QS_CTuvoWndPosAdjuster::kLeftTop);
  }
  for (int id : {kQuit, kPreviewToggle, kHide, kOnAir, kTimeText}) {
    adjuster_.Add(Item(id), ui::QS_CTuvoWndPosAdjuster::kRightTop);
  }
  // While the preview is hidden, every anchored top moves up by the preview's bottom.
  const RECT preview = ChildRect(Hwnd(), preview_.Hwnd());
  adjuster_.SetOffsets(0, preview.bottom, 0, 0);
  adjuster_.EnableOffsets(false);
}

void CPlayToolBarDlg::CreateTooltips() {
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, LibraryInstance(), nullptr);
  if (!tooltip_) return;
  for (int id : kTooltipIds) {
    const std::string text = LoadLibraryString(static_cast<UINT>(id));
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = Hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(Item(id));
    tool.lpszText = const_cast<char*>(text.c_str());
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SetTooltip(tooltip_);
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
  if (show == previewShown_) return;
  previewShown_ = show;
  resizer_.SetEnabled(show);
  ShowWindow(preview_.Hwnd(), show ? SW_SHOW : SW_HIDE);
  RECT window = {};
  GetWindowRect(Hwnd(), &window);
  SIZE size = {};
  if (!show) {
    savedWindowRect_ = window;
    const RECT preview = ChildRect(Hwnd(), preview_.Hwnd());
    size = {startSize_.cx, (window.bottom - window.top) - preview.bottom};
  } else {
    size = {savedWindowRect_.right - savedWindowRect_.left, savedWindowRect_.bottom - savedWindowRect_.top};
  }
  layoutFollowsSize_ = false;
  SetWindowPos(Hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layoutFollowsSize_ = true;
  adjuster_.EnableOffsets(!show);
  adjuster_.Apply();
  InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CPlayToolBarDlg::MoveBy(int id, int dx, int dy, int dw, int dh) const {
  HWND control = id == kPreviewWindowId ? preview_.Hwnd() : Item(id);
  if (!control) return;
  const RECT rect = ChildRect(Hwnd(), control);
  MoveWindow(control, rect.left + dx, rect.top + dy, rect.right - rect.left + dw, rect.bottom - rect.top + dh, TRUE);
}

void CPlayToolBarDlg::OnSizeDelta(int dx, int dy) {
  if (!started_) return;
  MoveBy(kPreviewPlaceholder, 0, 0, dx, dy);
  MoveBy(kSeekBar, 0, 0, dx, 0);
  MoveBy(kPreviewWindowId, 0, 0, dx, dy);
  if (layoutFollowsSize_) {
    for (int id : {kSeekBar, kPlayPause, kStop, kSelect, kSettings, kWizard}) MoveBy(id, 0, dy, 0, 0);
    for (int id : {kOnAir, kPreviewToggle, kHide, kQuit, kTimeText}) MoveBy(id, dx, dy, 0, 0);
  }
  adjuster_.Record();
}

void CPlayToolBarDlg::UpdatePosition() {
  const std::uint32_t length = host_.PlayLength();
  const std::uint32_t position = host_.PlayPosition();
  SendMessageA(Item(kSeekBar), TBM_SETPOS, TRUE, toolbar::SliderPosition(position, length));
  UpdateWindow(Item(kSeekBar));
  const std::string text = toolbar::TimeText(LoadLibraryString(kTimeFormat).c_str(), position, length);
  SetWindowTextA(Item(kTimeText), text.c_str());
  const RECT rect = TimeRect();
  InvalidateRect(Hwnd(), &rect, FALSE);
}

void CPlayToolBarDlg::Seek() {
  const int slider = static_cast<int>(SendMessageA(Item(kSeekBar), TBM_GETPOS, 0, 0));
  host_.Seek(toolbar::SeekTarget(slider, host_.PlayLength()));
}

void CPlayToolBarDlg::OnNotify(WPARAM what, LPARAM detail) {
  if (what == 0) {
    if (previewShown_ && detail == 1) ShowWindow(preview_.Hwnd(), SW_SHOW);
    if (previewShown_ && detail == 2) ShowWindow(preview_.Hwnd(), SW_HIDE);
    InvalidateRect(Hwnd(), nullptr, FALSE);
  } else if (what == 1) {
    const int kind = host_.SourceKind();
    if (kind == kSourceMovie) ShowWindow(Item(kSeekBar), SW_SHOW);
    if (kind == kSourceWindow || kind == kSourceRegion) ShowWindow(Item(kSeekBar), SW_HIDE);
    InvalidateRect(Hwnd(), nullptr, FALSE);
  }
}

void CPlayToolBarDlg::ShowContextMenu(POINT screen) {
  HMENU menu = LoadMenuA(LibraryInstance(), MAKEINTRESOURCEA(kMenuToolbar));
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, Hwnd(), nullptr);
  }
  DestroyMenu(menu);
}

LRESULT CPlayToolBarDlg::HitTest(POINT screen) const {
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
        MSG pending;
        if (!PeekMessageA(&pending, Hwnd(), kToolbarUpdateControls, kToolbarUpdateControls, PM_NOREMOVE)) {
          PostMessageA(Hwnd(), kToolbarUpdateControls, 0, 0);
        }
      } else if (wParam == kResizeTimer) {
        resizer_.OnTimer();
      } else {
        break;
      }
      return true;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) != Item(kSeekBar)) break;
      Seek();
      return true;
    case WM_NCHITTEST:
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
      PostMessageA(Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Hwnd()), lParam);
      return true;
    case WM_CONTEXTMENU: {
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
      result = reinterpret_cast<INT_PTR>(preview_.BackBrush());
      return true;
    default:
      break;
  }
  return QS_CSizeChangeDlg::OnMessage(message, wParam, lParam, result);
}

// Painting ------------------------------------------------------------------------------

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
    if (host_.SourceKind() == kSourceMovie) view.fileName = FileNameOf(host_.MovieFilePath(), SystemLeadByte);
  }
  painter_.Paint(dc, client, view);
}

RECT CPlayToolBarDlg::TimeRect() const {
  RECT client = {};
  GetClientRect(Hwnd(), &client);
  return ToolbarTimeRect(client, ChildRect(Hwnd(), Item(kSeekBar)));
}

}  // namespace halvik::control
