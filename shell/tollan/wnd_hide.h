// The tray application's hidden window: carries the tray icon and its menu, starts and
// ends the control library, turns the control pipe's requests into its own messages and
// takes WM_COPYDATA blocks. Other programs can send it any message: each one leaves the
// application running and reachable, or ends it cleanly.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>

#include "shell/pipe/pipe_server.h"
#include "shell/pipe/srv_event_handler.h"
#include "shell/tollan/win_msg_copy_data.h"

namespace halvik::tollan {

inline constexpr UINT kTrayIconId = 10;
inline constexpr UINT kMsgTrayCallback = WM_USER + 10;   // 1034
// Once followed each WM_COPYDATA block; the copy is now gone before the send returns.
inline constexpr UINT kMsgCopyDataReceived = WM_USER + 21;  // 1045
inline constexpr UINT kMsgPipeQuit = WM_USER + 221;      // 1245
inline constexpr UINT kMsgPipeNotice = WM_USER + 222;    // 1246
inline constexpr UINT_PTR kIconTimer = 221;
inline constexpr UINT kIconTimerMs = 1000;
inline constexpr ULONG_PTR kCopyDataCode = 1345;

}  // namespace halvik::tollan

class CWndHide : public QS_ISrvEventHandler {
 public:
  CWndHide() = default;
  // Ends the application (End), destroys the window, then stops the pipe server.
  ~CWndHide();
  CWndHide(const CWndHide&) = delete;
  CWndHide& operator=(const CWndHide&) = delete;

  // Creates the window (never shown). False when it could not be made or the library
  // did not start; the window is then gone again.
  bool Create(HINSTANCE instance);
  HWND Window() const { return window_; }
  // Ends what the window started, once: the library is finalised (the setting in force
  // stored, the engine deleted) while the toolbar this window owns and its preview still
  // stand, then the tray icon goes. The window itself stays until it is destroyed.
  void End();

  // Pipe worker threads: only posts the request's message to the window.
  int OnRequestKind3(const void* body, std::uint32_t bodyLength, std::uint32_t message,
                     std::uint32_t parameter) override;

 private:
  static bool RegisterHiddenClass(HINSTANCE instance);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  LRESULT OnCreate();
  void OnTimer();
  void OnTrayCallback(LPARAM mouseMessage);
  void ShowMenu();
  void UpdateMenu(HMENU popup);
  bool OnCommand(unsigned id);
  void RunLibraryCommand(unsigned id);
  BOOL OnCopyData(const COPYDATASTRUCT* data);
  LRESULT OnEndSession(bool ending);
  void AddTrayIcon();

  HWND window_ = nullptr;
  // Where pipe requests go: the workers read it, and it outlives the window so a late
  // request is simply lost (posting to a destroyed window fails).
  std::atomic<HWND> pipeTarget_{nullptr};
  HINSTANCE instance_ = nullptr;
  QS_CPipeSrv pipeServer_;
  NOTIFYICONDATAW trayIcon_{};
  HICON idleIcon_ = nullptr;
  HICON onAirIcon_ = nullptr;
  bool commandBusy_ = false;
  // Only a running window passes messages on to the library: during start-up (which can
  // handle sent messages while the library starts) and after the end it does not.
  enum class Stage { kNew, kStarting, kRunning, kEnded };
  Stage stage_ = Stage::kNew;
  bool destroying_ = false;  // this object destroys the window: its WM_NCDESTROY is real
  UINT taskbarCreated_ = 0;
};
