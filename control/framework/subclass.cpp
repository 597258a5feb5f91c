#include "control/framework/subclass.h"

namespace halvik::ui {
namespace {

constexpr const char* kObjectProperty = "HalvikUiSubclass";

}  // namespace

SubclassedWindow::~SubclassedWindow() { Detach(); }

bool SubclassedWindow::Attach(HWND window) {
  if (!window || hwnd_ || FromHandle(window)) return false;
  if (!SetPropA(window, kObjectProperty, this)) return false;
  hwnd_ = window;
  // Set through the wide function so the window stays Unicode: an ANSI procedure in its
  // chain would pass every text through the system code page.
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedWindow::StaticProc)));
  return true;
}

void SubclassedWindow::Detach() {
  if (!hwnd_) return;
  if (IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    RemovePropA(hwnd_, kObjectProperty);
  }
  hwnd_ = nullptr;
  original_ = nullptr;
}

SubclassedWindow* SubclassedWindow::FromHandle(HWND window) {
  return static_cast<SubclassedWindow*>(GetPropA(window, kObjectProperty));
}

LRESULT SubclassedWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallOriginal(message, wParam, lParam);
}

LRESULT SubclassedWindow::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(original_, hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindow::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SubclassedWindow* self = FromHandle(window);
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window goes away: hand it back to its own procedure for its last message.
    const WNDPROC original = self->original_;
    self->Detach();
    return CallWindowProcW(original, window, message, wParam, lParam);
  }
  return self->WindowProc(message, wParam, lParam);
}

}  // namespace halvik::ui
