// The preview area of the toolbar (child 221): a black static the engine paints its
// frames into. It tells the engine its client size after every change and lets mouse
// input fall through to the toolbar, which turns a press into a window drag.
#pragma once

#include <windows.h>

#include <functional>

#include "control/skin/var_label.h"

namespace halvik::control {

inline constexpr int kPreviewWindowId = 221;

class CVideoFrameWnd : public ui::QS_CVarLabel {
 public:
  using ResizedHook = std::function<void(const RECT& client)>;

  // Creates the child window (id 221, visible) in `rect` of `parent` and takes it over.
  bool Create(HWND parent, const RECT& rect);
  void OnResized(ResizedHook hook) { resized_ = std::move(hook); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ResizedHook resized_;
};

}  // namespace halvik::control
