// A static control with colours of its own (text colour and background brush answered
// for its colour message), an optional transparent background, optional blinking of the
// text or the background every 500 ms, an optional link (a click opens its text), an
// optional cursor and an option to let clicks through to the window below.
#pragma once

#include <windows.h>

#include "control/skin/reflected_control.h"

namespace halvik::ui {

inline constexpr UINT_PTR kBlinkTimer = 1;
inline constexpr UINT kBlinkIntervalMs = 500;

class QS_CVarLabel : public ReflectedControl {
 public:
  enum class Blink { kNone, kText, kBackground };

  QS_CVarLabel() = default;
  ~QS_CVarLabel() override;

  void SetTextColor(COLORREF color);
  // A solid background of `color` (the label makes and owns the brush).
  void SetBackColor(COLORREF color);
  // The label draws its text over whatever lies below.
  void SetTransparent(bool transparent);
  void SetBlink(Blink blink);
  // A click runs "open" on the label's text.
  void SetLink(bool link) { link_ = link; }
  void SetCursor(HCURSOR cursor) { cursor_ = cursor; }
  // Clicks pass to the window below (HTTRANSPARENT).
  void SetClickThrough(bool through) { clickThrough_ = through; }

  HBRUSH BackBrush() const { return brush_; }
  // The answer to the label's colour message, with `dc` prepared.
  HBRUSH OnCtlColor(HDC dc);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  // Runs the link; by default ShellExecute "open" on the text.
  virtual void OpenLink();

 private:
  void Repaint() const;

  COLORREF text_ = RGB(0, 0, 0);
  COLORREF back_ = RGB(255, 255, 255);
  HBRUSH brush_ = nullptr;
  bool transparent_ = false;
  Blink blink_ = Blink::kNone;
  bool blinkOff_ = false;
  bool link_ = false;
  bool clickThrough_ = false;
  HCURSOR cursor_ = nullptr;
};

}  // namespace halvik::ui
