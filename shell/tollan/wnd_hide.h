// The tray application's hidden window: carries the tray icon and its menu, starts and
// ends the control library, turns the control pipe's requests into its own messages and
// keeps copies of WM_COPYDATA blocks until their follow-up message.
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
  // Stops the pipe server (after the window, and with it the library, has ended) and
  // frees every block copy still held.
  ~CWndHide();
  CWndHide(const CWndHide&) = delete;
  CWndHide& operator=(const CWndHide&) = delete;

  // Creates the window (never shown). False when it could not be made or the library
  // did not start; the window is then gone again.
  bool Create(HINSTANCE instance);
  HWND Window() const { return window_; }

  // Pipe worker threads: only posts the request's message to the window.
  int OnRequestKind3(const void* body, std::uint32_t bodyLength, std::uint32_t message,
                     std::uint32_t parameter) override;

 private:
  static bool RegisterHiddenClass(HINSTANCE instance);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  LRESULT OnCreate();
  void OnDestroy();
  void OnTimer();
  void OnTrayCallback(LPARAM mouseMessage);
  void ShowMenu();
  void UpdateMenu(HMENU popup);
  bool OnCommand(unsigned id);
  void RunLibraryCommand(unsigned id);
  BOOL OnCopyData(const COPYDATASTRUCT* data);
  void AddTrayIcon();

  HWND window_ = nullptr;
  // Where pipe requests go: the workers read it, and it outlives the window so a late
  // request is simply lost (posting to a destroyed window fails).
  std::atomic<HWND> pipeTarget_{nullptr};
  HINSTANCE instance_ = nullptr;
  QS_CPipeSrv pipeServer_;
  QS_CWinMsgCopyData copyData_;
  NOTIFYICONDATAA trayIcon_{};
  HICON idleIcon_ = nullptr;
  HICON onAirIcon_ = nullptr;
  bool commandBusy_ = false;
  UINT taskbarCreated_ = 0;
};
