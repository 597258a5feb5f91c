#include "shell/tollan/wnd_hide.h"

#include <string>

#include "common/win/ui_language.h"
#include "shell/pipe_request.h"
#include "shell/tollan/merrow_api.h"
#include "shell/tollan/single_process_mutex.h"
#include "shell/tollan/tollan_ids.h"
#include "shell/tollan/tray_menu_rules.h"

using namespace halvik::tollan;

namespace {

constexpr wchar_t kClassName[] = L"HalvikTollanHidden";

// The wide record, so the tip reads whole whatever the system's code page. Its tip
// holds 128 units; the title is cut to fit like any longer text.
static_assert(sizeof NOTIFYICONDATAW::szTip / sizeof(wchar_t) == 128);

HICON LoadSmallIcon(HINSTANCE instance, int id) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

}  // namespace

bool CWndHide::RegisterHiddenClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CWndHide::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

CWndHide::~CWndHide() {
  End();
  if (window_) {
    destroying_ = true;
    DestroyWindow(window_);
  }
  pipeServer_.Stop();
}

bool CWndHide::Create(HINSTANCE instance) {
  instance_ = instance;
  if (!RegisterHiddenClass(instance)) return false;
  // The object reaches the window procedure as the creation parameter (WM_NCCREATE).
  const HWND created = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                       instance, this);
  return created != nullptr && window_ == created;
}

LRESULT CALLBACK CWndHide::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the window's own creation carries the object: another program can send these
  // messages too, with any creation parameter.
  if (message == WM_NCCREATE && GetWindowLongPtrW(window, GWLP_USERDATA) == 0) {
    auto* created = static_cast<CWndHide*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    created->window_ = window;
    created->pipeTarget_ = window;
  }
  auto* self = reinterpret_cast<CWndHide*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    if (!self->destroying_) return 0;  // sent or posted by another program
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CWndHide::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return stage_ == Stage::kNew ? OnCreate() : 0;
    case WM_CLOSE:
      // Another program asks the application to end (the default would destroy only
      // this window and leave the process running without it): the menu's quit.
      PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      return OnEndSession(wParam != 0);
    default:
      break;
  }
  if (stage_ != Stage::kRunning) return DefWindowProcW(window_, message, wParam, lParam);
  switch (message) {
    case WM_TIMER:
      if (wParam == kIconTimer) {
        OnTimer();
        return 0;
      }
      break;
    case kMsgTrayCallback:
      OnTrayCallback(lParam);
      break;
    case WM_INITMENUPOPUP:
      if (!HIWORD(lParam) && LOWORD(lParam) == 0) UpdateMenu(reinterpret_cast<HMENU>(wParam));
      break;
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam))) return 0;
      break;
    case kMsgPipeQuit:
      PostMessageW(window_, WM_COMMAND, ID_APP_QUIT, 0);
      return 0;
    case kMsgCopyDataReceived:
      return 0;  // no copy waits for it any more
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    default:
      if (taskbarCreated_ != 0 && message == taskbarCreated_) {
        AddTrayIcon();  // the notification area was rebuilt without our icon
        return 0;
      }
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CWndHide::OnCreate() {
  stage_ = Stage::kStarting;
  const std::wstring title = halvik::win::LoadUiString(instance_, IDS_PRODUCT_TITLE);
  idleIcon_ = LoadSmallIcon(instance_, IDI_IDLE);
  onAirIcon_ = LoadSmallIcon(instance_, IDI_ON_AIR);

  trayIcon_ = {};
  trayIcon_.cbSize = sizeof trayIcon_;
  trayIcon_.hWnd = window_;
  trayIcon_.uID = kTrayIconId;
  trayIcon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  trayIcon_.uCallbackMessage = kMsgTrayCallback;
  trayIcon_.hIcon = idleIcon_;
  lstrcpynW(trayIcon_.szTip, title.c_str(), ARRAYSIZE(trayIcon_.szTip));
  AddTrayIcon();
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

  // The library shows its own message when it cannot start; the window then fails.
  if (!Merrow_Initialize(window_)) {
    End();
    destroying_ = true;
    return -1;
  }
  if (!pipeServer_.Start(halvik::pipe::kPipeBaseName, this)) pipeServer_.Stop();
  if (Merrow_GetState() & kStateWizardAtStart) PostMessageW(window_, WM_COMMAND, ID_WIZARD, 0);
  SetTimer(window_, kIconTimer, kIconTimerMs, nullptr);
  // Other programs find the window by its property once it handles what they send.
  stage_ = Stage::kRunning;
  SetPropA(window_, kWindowProperty, reinterpret_cast<HANDLE>(1));
  return 0;
}

void CWndHide::End() {
  if (stage_ == Stage::kEnded || !window_) return;
  stage_ = Stage::kEnded;
  RemovePropA(window_, kWindowProperty);
  KillTimer(window_, kIconTimer);
  // Stores the setting in force (only when the library really started) and ends the
  // engine while the pipe server still runs; the server stops with this object. Windows
  // destroys the owned toolbar before this window's WM_DESTROY, so finalising there let
  // the engine draw into a dead preview and notify a dead toolbar.
  Merrow_Finalize();
  Shell_NotifyIconW(NIM_DELETE, &trayIcon_);
}

LRESULT CWndHide::OnEndSession(bool ending) {
  // Windows may end the process as soon as this returns: the setting must be on disk by
  // then. A cancelled end of session changes nothing. While the library is still
  // starting, the stored setting is the one in force and the library must not end
  // under its own start: the loop's end finalises it.
  if (!ending) return 0;
  if (stage_ == Stage::kRunning) End();
  PostQuitMessage(0);
  return 0;
}

void CWndHide::AddTrayIcon() { Shell_NotifyIconW(NIM_ADD, &trayIcon_); }

void CWndHide::OnTimer() {
  const HICON wanted = OnAir(Merrow_GetMenuState()) ? onAirIcon_ : idleIcon_;
  if (wanted == trayIcon_.hIcon) return;
  trayIcon_.hIcon = wanted;
  Shell_NotifyIconW(NIM_MODIFY, &trayIcon_);
}

void CWndHide::OnTrayCallback(LPARAM mouseMessage) {
  switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      PostMessageW(window_, WM_COMMAND, ID_TOOLBAR, 0);
      break;
    case WM_RBUTTONDOWN:
      ShowMenu();
      break;
    default:
      break;
  }
}

void CWndHide::ShowMenu() {
  POINT at{};
  GetCursorPos(&at);
  const HMENU menu = halvik::win::LoadUiMenu(instance_, IDR_TRAY_MENU);
  if (!menu) return;
  const HMENU popup = GetSubMenu(menu, 0);
  if (popup) {
    SetForegroundWindow(window_);
    SetFocus(window_);
    UpdateMenu(popup);
    TrackPopupMenu(popup, TPM_BOTTOMALIGN, at.x, at.y, 0, window_, nullptr);
    // Lets the menu close properly when the user clicks elsewhere.
    PostMessageW(window_, WM_NULL, 0, 0);
  }
  DestroyMenu(menu);
}

void CWndHide::UpdateMenu(HMENU popup) {
  for (const sMenuItemLook& look : MenuLooks(Merrow_GetState(), Merrow_GetMenuState(), Merrow_IsShowToolBar() != 0)) {
    EnableMenuItem(popup, look.id, MF_BYCOMMAND | (look.greyed ? MF_GRAYED : MF_ENABLED));
    CheckMenuItem(popup, look.id, MF_BYCOMMAND | (look.checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

bool CWndHide::OnCommand(unsigned id) {
  switch (id) {
    case ID_APP_QUIT:
      PostQuitMessage(0);
      return true;
    case ID_TOOLBAR:
      Merrow_ShowToolBar(!Merrow_IsShowToolBar());
      return true;
    case ID_CAPTURE_STOP:
      Merrow_CaptureExecute(4);
      return true;
    case ID_CAPTURE_PLAY_PAUSE:
      Merrow_CaptureExecute(5);
      return true;
    case ID_HELP_CONTENTS:
      Merrow_ShowHelp(window_);
      return true;
    default:
      break;
  }
  if (!CommandWaitsForDialogs(id)) return false;
  // A library dialog is open (opened from the menu, the toolbar or a posted command):
  // its modal loop still dispatches here, and a second one must not start.
  if (!CommandAllowed(id, Merrow_GetState())) return true;
  commandBusy_ = true;
  RunLibraryCommand(id);
  commandBusy_ = false;
  return true;
}

void CWndHide::RunLibraryCommand(unsigned id) {
  int value = 0;
  switch (id) {
    case ID_WIZARD:
      Merrow_Wizrad(window_);
      break;
    case ID_CAPTURE_METHOD:
      Merrow_SelectCapMethod();
      break;
    case ID_SETTINGS:
      Merrow_SetParam(0, &value);
      break;
    case ID_PROFILE_LOAD:
      Merrow_OpenProfile(1);
      break;
    case ID_PROFILE_SAVE:
      Merrow_OpenProfile(0);
      break;
    case ID_APP_VERSION:
      Merrow_VerInfo();
      break;
    case ID_PROFILE_EDIT:
      Merrow_EditProfile();
      break;
    case ID_PROFILE_SELECT:
      Merrow_SelectProfile();
      break;
    default:
      break;
  }
}

BOOL CWndHide::OnCopyData(const COPYDATASTRUCT* data) {
  if (!data || data->dwData != kCopyDataCode) return FALSE;
  return TakeCopyDataBlock(data->lpData, data->cbData) ? TRUE : FALSE;
}

int CWndHide::OnRequestKind3(const void* body, std::uint32_t bodyLength, std::uint32_t message, std::uint32_t) {
  return halvik::pipe::PostControlMessage(pipeTarget_.load(), body, bodyLength, message);
}
