// Trackbars with mouse handling of their own, chosen by mode bits: notify (press and
// release reported to the parent as WM_NOTIFY 1134 and 1135), own drag (the thumb follows
// the cursor, clamped to the range, with WM_HSCROLL TB_THUMBTRACK posted on every move and
// TB_ENDTRACK at release; a press on the channel pages toward the cursor until release)
// and jump (a press beside the thumb moves it to the cursor at once). The skinned variant
// paints itself from bitmaps: a three-slice channel, an optional fill up to the thumb and
// the thumb, through an off-screen surface.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "control/skin/reflected_control.h"
#include "control/skin/skin_bitmap.h"

namespace halvik::ui {

inline constexpr UINT kSliderPressNotify = 1134;
inline constexpr UINT kSliderReleaseNotify = 1135;

class QS_CSliderCtrlSP : public ReflectedControl {
 public:
  enum Mode : UINT { kNotify = 1, kOwnDrag = 2, kJump = 4 };

  void SetMode(UINT modes) { modes_ = modes; }
  UINT Mode() const { return modes_; }

  int Pos() const;
  int RangeMin() const;
  int RangeMax() const;
  bool Dragging() const { return dragging_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  bool Vertical() const { return (GetWindowLongA(Hwnd(), GWL_STYLE) & TBS_VERT) != 0; }
  // The trackbar's own thumb rectangle (client coordinates).
  RECT ThumbRect() const;
  // The position under a client coordinate along the slider's axis, clamped to the range.
  int PosFromPoint(POINT client) const;

 private:
  bool OnPress(POINT client);
  void OnMove(POINT client);
  void OnRelease();
  void PageStep();
  void SetPosAndPost(int pos, WORD code);
  void PostScroll(WORD code, int pos) const;
  int Along(POINT client) const { return Vertical() ? client.y : client.x; }

  UINT modes_ = 0;
  bool dragging_ = false;
  bool paging_ = false;
  bool ownPress_ = false;
  bool releasing_ = false;
  int grabOffset_ = 0;
  int pageDirection_ = 0;
};

class QS_CSliderCtrlWithCustomDraw : public QS_CSliderCtrlSP {
 public:
  // Loads the skin from the library's instance (or `instance`), sets the control's height
  // to the middle bitmap's height; false when a bitmap could not be loaded.
  bool SetSkin(UINT leftCap, UINT rightCap, UINT middle, UINT thumb, UINT fill, HINSTANCE instance = nullptr);
  // Takes over ready bitmaps (fill may be null).
  void SetSkinBitmaps(HBITMAP leftCap, HBITMAP rightCap, HBITMAP middle, HBITMAP thumb, HBITMAP fill);
  void EnableFill(bool enabled);

  // Fill margins inside the channel.
  static constexpr RECT kFillMargins{1, 4, 1, 5};

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Draw(HDC dc, const RECT& client) const;
  void FitHeight();

  GdiBitmap leftCap_, rightCap_, middle_, thumb_, fill_;
  bool fillEnabled_ = false;
  OffscreenSurface surface_;
};

}  // namespace halvik::ui
