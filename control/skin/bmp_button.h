// Skinned push buttons: a button drawn from up to six bitmap faces chosen by its visual
// state, with hover found through TrackMouseEvent, a double click counted as a second
// press, an optional auto-repeat, and every change of the visual state reported to the
// parent (WM_NOTIFY code 1029). The mask variant gives the window the shape of a mask
// bitmap; the toggle variant switches between two face sets with its check state.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

#include "control/skin/reflected_control.h"
#include "control/skin/skin_bitmap.h"

namespace halvik::ui {

// WM_NOTIFY code sent to the parent whenever a button's visual state changes.
inline constexpr UINT kButtonStateNotify = 1029;
// Timer of the optional auto-repeat.
inline constexpr UINT_PTR kAutoRepeatTimer = 123;

struct QS_NMBUTTONSTATE {
  NMHDR hdr;
  int state;  // the new visual state (face index of the button's class)
};

// Six face ids (0 = none), in face order.
using FaceIds = std::array<UINT, 6>;

class QS_CBmpButton : public ReflectedControl {
 public:
  enum State { kNormal = 0, kChecked = 1, kPressed = 2, kFocused = 3, kDisabled = 4, kHover = 5 };

  QS_CBmpButton() : QS_CBmpButton(6) {}

  // Takes over an existing button: it becomes owner-drawn and its mouse handling ours.
  bool Attach(HWND button);

  // Where face ids are loaded from; the library's own instance unless set.
  void SetInstance(HINSTANCE instance) { instance_ = instance; }
  // Loads the faces by id (0 = none) and resizes the button to its normal face; false
  // when a face that was asked for could not be loaded.
  bool SetFaces(const FaceIds& ids);
  // The usual call: normal, pressed, disabled and hover; checked and focused left empty.
  bool SetFaces(UINT normal, UINT pressed, UINT disabled, UINT hover);
  // Takes over ready bitmaps, one per face (null = none); extra ones are deleted.
  void SetFaceBitmaps(const std::vector<HBITMAP>& faces);

  // The visual state in use now (a face index of this class).
  int VisualState() const { return state_; }
  bool IsChecked() const { return checked_; }
  // Auto-repeat while held, ticking every `intervalMs`; 0 turns it off.
  void EnableAutoRepeat(UINT intervalMs) { repeatInterval_ = intervalMs; }

 protected:
  explicit QS_CBmpButton(int faceCount);

  // The state the button is in now, by the state rules of its class.
  virtual int ChooseState() const;
  // The state whose face is drawn when the chosen state has none.
  virtual int FallbackState() const { return checked_ ? kChecked : kNormal; }
  virtual HBITMAP Face(int state) const;
  // The left button was released inside after a press in it.
  virtual void OnClicked();
  virtual void OnCheckChanged() {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Re-chooses the state; on a change tells the parent and repaints.
  void UpdateState();
  void Paint(HDC dc, const RECT& area) const;
  bool LoadFaceSet(const FaceIds& ids, std::vector<GdiBitmap>& set) const;
  void ResizeToFace();
  void SendCommand() const;

  bool Held() const { return held_; }
  bool Inside() const { return inside_; }
  bool Hovering() const { return hover_; }
  bool DoublePress() const { return doublePress_; }
  bool HasFocus() const { return GetFocus() == Hwnd(); }
  bool Enabled() const { return IsWindowEnabled(Hwnd()) != FALSE; }

  std::vector<GdiBitmap> faces_;
  HINSTANCE instance_;
  bool checked_ = false;

 private:
  void Press(bool doublePress);
  void Release(POINT client);
  void TrackMouse();
  void OnRepeatTick();

  int state_ = kNormal;
  bool held_ = false;
  bool inside_ = false;
  bool hover_ = false;
  bool tracking_ = false;
  bool doublePress_ = false;
  bool keyPressed_ = false;
  UINT repeatInterval_ = 0;
  UINT currentInterval_ = 0;
  DWORD pressTick_ = 0;
};

// A skinned button with an optional mask: where the mask bitmap is white the button has
// no window area (clicks and paint pass to what lies behind).
class QS_CBmpMaskButton : public QS_CBmpButton {
 public:
  bool SetMask(UINT maskId);
  // Takes over `mask`; null removes the shape.
  bool SetMaskBitmap(HBITMAP mask);
};

// Two face sets: the first while unchecked, the second while checked (BM_SETCHECK).
class QS_CBmpToggleButton : public QS_CBmpMaskButton {
 public:
  bool SetToggleFaces(const FaceIds& unchecked, const FaceIds& checked);
  // The usual call for each set: normal, pressed, disabled, hover.
  bool SetToggleFaces(UINT normal, UINT pressed, UINT disabled, UINT hover, UINT checkedNormal, UINT checkedPressed,
                      UINT checkedDisabled, UINT checkedHover);
  void SetToggleFaceBitmaps(const std::vector<HBITMAP>& unchecked, const std::vector<HBITMAP>& checked);

 protected:
  HBITMAP Face(int state) const override;
  // The checked set holds the button's look, not a separate "checked" face.
  int FallbackState() const override { return kNormal; }

 private:
  std::vector<GdiBitmap> checkedFaces_;
};

// Owned bitmaps from raw handles, `count` long (missing ones empty, extra ones deleted).
std::vector<GdiBitmap> OwnBitmaps(const std::vector<HBITMAP>& bitmaps, size_t count);

}  // namespace halvik::ui
