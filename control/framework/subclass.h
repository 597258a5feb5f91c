// A C++ object behind an existing window (a control of a dialog, or a window created
// elsewhere): its window procedure is replaced by one that routes to the object, and the
// original procedure handles whatever the object passes on. The toolkit's controls are
// built on this.
#pragma once

#include <windows.h>

namespace halvik::ui {

class SubclassedWindow {
 public:
  SubclassedWindow() = default;
  virtual ~SubclassedWindow();
  SubclassedWindow(const SubclassedWindow&) = delete;
  SubclassedWindow& operator=(const SubclassedWindow&) = delete;

  // Routes `window`'s messages to this object until it is destroyed or Detach is called.
  bool Attach(HWND window);
  void Detach();
  HWND Hwnd() const { return hwnd_; }

  // The object behind a window, if any.
  static SubclassedWindow* FromHandle(HWND window);

 protected:
  // Every message of the window; the default passes it to the original procedure.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallOriginal(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  WNDPROC original_ = nullptr;
};

}  // namespace halvik::ui
