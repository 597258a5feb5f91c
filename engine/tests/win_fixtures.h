// Windows-side fixtures of the engine tests: windows of known colours on the (virtual)
// desktop, the camera's registration, and a stand-in receiver in another process.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik::engine::test {

// Lets the window's thread handle what is queued (paints, invalidations) for `ms`.
inline void PumpMessages(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  } while (GetTickCount() - start < ms);
}

// A top-level window whose client area is painted by `paint` (client rectangle given),
// counting its WM_PAINT messages.
class PaintedWindow {
 public:
  using Painter = std::function<void(HDC dc, const RECT& client)>;
  PaintedWindow(DWORD style, int x, int y, int w, int h, Painter paint) : paint_(std::move(paint)) {
    static const char* const kClass = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &PaintedWindow::Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "HalvikEngineTestWindow";
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      RegisterClassA(&wc);
      return wc.lpszClassName;
    }();
    window_.Reset(CreateWindowExA(WS_EX_TOPMOST, kClass, "engine test", style, x, y, w, h, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), this));
    ShowWindow(window_.Get(), SW_SHOWNOACTIVATE);
    UpdateWindow(window_.Get());
    PumpMessages(300);
  }
  HWND Get() const { return window_.Get(); }
  int Paints() const { return paints_; }
  void Destroy() { window_.Reset(); }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<PaintedWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (msg == WM_PAINT && self) {
      ++self->paints_;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      if (self->paint_) self->paint_(dc, client);
      EndPaint(window, &ps);
      return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, msg, wParam, lParam);
  }

  Painter paint_;
  int paints_ = 0;
  UniqueWindow window_;
};

inline void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Writes (or removes) the camera's entry in the video-input-device category, which the
// sender checks before it opens.
inline bool RegisterCamera(bool present) {
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kCameraCategoryInstanceKey);
  if (!present) return true;
  UniqueRegKey key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kCameraCategoryInstanceKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key.Get(), "FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kCameraFriendlyName),
                        sizeof kCameraFriendlyName) == ERROR_SUCCESS;
}

// The stand-in camera receiver in its own process; every message becomes a log line.
class Receiver {
 public:
  explicit Receiver(const std::string& options = "") : tag_(halvik::test::UniqueTag("engrecv")) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    log_ = std::string(dir) + tag_ + ".log";
    started_ = process_.Start("test_receiver.exe", tag_ + " \"" + log_ + "\" " + options) &&
               halvik::test::WaitForNamedEvent(tag_ + "-ready", 20000);
  }
  ~Receiver() {
    halvik::test::SetNamedEvent(tag_ + "-quit");
    process_.Wait(10000);
    DeleteFileA(log_.c_str());
  }
  bool Started() const { return started_; }
  std::vector<std::string> Log() const { return halvik::test::ReadLines(log_); }

 private:
  std::string tag_, log_;
  halvik::test::ChildProcess process_;
  bool started_ = false;
};

}  // namespace halvik::engine::test
