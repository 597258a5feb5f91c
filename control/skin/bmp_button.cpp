/*
 * Draws push and toggle buttons from bitmaps by subclassing a button window and handling its
 * paint, mouse and state messages. WindowProc keeps the held, hover, key and check flags;
 * ChooseState turns them into one face number, and UpdateState repaints and notifies the parent
 * when that number changes. The parent gets WM_COMMAND when the mouse is released inside the
 * button, and repeatedly during a long press if an interval is set. Setting faces resizes the
 * window only once it is attached, so Attach comes first. A mask bitmap can also give the window a
 * shape.
 */
#include "control/skin/bmp_button.h"

#include <windowsx.h>

#include "control/core/library_module.h"

namespace halvik::ui {

// Takes over every handle passed in, so the caller must not delete them. The result has exactly
// `count` entries: with a count of 6, four bitmaps leave two empty entries, and of eight the last
// two are deleted.
std::vector<GdiBitmap> OwnBitmaps(const std::vector<HBITMAP>& bitmaps, size_t count) {
  std::vector<GdiBitmap> owned;
  for (HBITMAP bitmap : bitmaps) owned.emplace_back(bitmap);
  owned.resize(count);  // extra ones are deleted here
  return owned;
}

// The number of faces is fixed here; setting faces later fills or cuts to this size.
QS_CBmpButton::QS_CBmpButton(int faceCount) : faces_(static_cast<size_t>(faceCount)), instance_(nullptr) {}

bool QS_CBmpButton::Attach(HWND button) {
  if (!SubclassedWindow::Attach(button)) return false;
  const LONG style = GetWindowLongA(button, GWL_STYLE);
  // The button type is a number in the low four bits, not a set of flags, so the old one must be
  // cleared first: BS_RADIOBUTTON (4) combined with BS_OWNERDRAW (11) would give 15.
  SetWindowLongA(button, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
  // Set directly rather than through UpdateState, so attaching sends the parent no state notice.
  state_ = ChooseState();
  InvalidateRect(button, nullptr, FALSE);
  return true;
}

// An id of 0 means the face is not provided and is no failure. Any other id that does not load
// makes the result false, yet the set is still replaced by what did load. Ids beyond the size of
// the set are ignored.
bool QS_CBmpButton::LoadFaceSet(const FaceIds& ids, std::vector<GdiBitmap>& set) const {
  const HINSTANCE instance = instance_ ? instance_ : control::LibraryInstance();
  std::vector<GdiBitmap> loaded(set.size());
  bool complete = true;
  for (size_t i = 0; i < ids.size() && i < loaded.size(); ++i) {
    loaded[i] = LoadSkinBitmap(instance, ids[i]);
    if (ids[i] != 0 && !loaded[i]) complete = false;
  }
  set = std::move(loaded);
  return complete;
}

bool QS_CBmpButton::SetFaces(const FaceIds& ids) {
  const bool complete = LoadFaceSet(ids, faces_);
  ResizeToFace();
  return complete;
}

bool QS_CBmpButton::SetFaces(UINT normal, UINT pressed, UINT disabled, UINT hover) {
  // The zeros leave the second and fourth faces empty; Paint falls back to another face for those
  // states.
  return SetFaces(FaceIds{normal, 0, pressed, 0, disabled, hover});
}

void QS_CBmpButton::SetFaceBitmaps(const std::vector<HBITMAP>& faces) {
  faces_ = OwnBitmaps(faces, faces_.size());
  ResizeToFace();
}

void QS_CBmpButton::ResizeToFace() {
  const SIZE size = BitmapSize(Face(kNormal));
  // Without a width from the normal face the window keeps its size.
  if (Hwnd() && size.cx > 0) {
    SetWindowPos(Hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

HBITMAP QS_CBmpButton::Face(int state) const {
  if (state < 0 || static_cast<size_t>(state) >= faces_.size()) return nullptr;
  return faces_[static_cast<size_t>(state)].Get();
}

// The first condition that holds wins, so a checked button with the focus under the mouse shows
// the hover face. A held button whose mouse has moved outside is not drawn pressed, and a double
// press shows the hover face instead of the pressed one.
int QS_CBmpButton::ChooseState() const {
  if (!Enabled()) return kDisabled;
  if (held_ && inside_) return doublePress_ ? kHover : kPressed;
  if (keyPressed_) return kPressed;
  if (hover_) return kHover;
  if (HasFocus()) return kFocused;
  return checked_ ? kChecked : kNormal;
}

void QS_CBmpButton::UpdateState() {
  if (!Hwnd()) return;
  const int state = ChooseState();
  // Mouse moves call this constantly; without the check each one would repaint the button and
  // notify the parent.
  if (state == state_) return;
  state_ = state;
  InvalidateRect(Hwnd(), nullptr, FALSE);
  QS_NMBUTTONSTATE notice{};
  notice.state = state;
  NotifyParent(notice.hdr, kButtonStateNotify);
}

// Tries the face of the current state, then the fallback state's, then the normal one, and fills
// with the system button colour if there is none.
void QS_CBmpButton::Paint(HDC dc, const RECT& area) const {
  HBITMAP face = Face(state_);
  if (!face) face = Face(FallbackState());
  if (!face) face = Face(kNormal);
  if (!face) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  // The face is copied as it is; the button has the face's size.
  StretchBitmap(dc, face, RECT{area.left, area.top, area.left + BitmapSize(face).cx, area.top + BitmapSize(face).cy});
}

void QS_CBmpButton::SendCommand() const {
  SendMessageA(Parent(), WM_COMMAND, MAKEWPARAM(Id(), BN_CLICKED), reinterpret_cast<LPARAM>(Hwnd()));
}

void QS_CBmpButton::OnClicked() { SendCommand(); }

void QS_CBmpButton::TrackMouse() {
  // One request lasts until the mouse leaves, so further moves must not ask again. The hover time
  // of 1 ms makes the hover face appear almost at once.
  if (tracking_) return;
  TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, Hwnd(), 1};
  tracking_ = TrackMouseEvent(&track) != FALSE;
}

void QS_CBmpButton::Press(bool doublePress) {
  if (!Enabled()) return;
  if (GetFocus() != Hwnd()) SetFocus(Hwnd());
  // With the capture, moves and the release arrive even when the mouse is outside the button.
  SetCapture(Hwnd());
  held_ = true;
  inside_ = true;
  doublePress_ = doublePress;
  if (repeatInterval_ > 0) {
    pressTick_ = GetTickCount();
    currentInterval_ = repeatInterval_;
    SetTimer(Hwnd(), kAutoRepeatTimer, currentInterval_, nullptr);
  }
  UpdateState();
}

void QS_CBmpButton::Release(POINT client) {
  if (!held_) return;
  RECT area{};
  GetClientRect(Hwnd(), &area);
  const bool clicked = PtInRect(&area, client) != FALSE;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler then finds
  // no press to cancel.
  held_ = false;
  doublePress_ = false;
  KillTimer(Hwnd(), kAutoRepeatTimer);
  if (GetCapture() == Hwnd()) ReleaseCapture();
  UpdateState();
  // Comes last because SendCommand waits for the parent's handler: by then the press, the timer
  // and the capture are already finished.
  if (clicked) OnClicked();
}

void QS_CBmpButton::OnRepeatTick() {
  if (!held_) {
    KillTimer(Hwnd(), kAutoRepeatTimer);
    return;
  }
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  const DWORD elapsed = GetTickCount() - pressTick_;
  // Nothing is sent in the first half second, so a short click gives a single command, or while
  // the mouse is held outside the button.
  if (elapsed >= 500 && inside_) SendCommand();
  // Holding longer repeats faster: half the interval after 3 s, a quarter after 5 s.
  UINT interval = repeatInterval_;
  if (elapsed >= 5000) {
    interval = repeatInterval_ / 4;
  } else if (elapsed >= 3000) {
    interval = repeatInterval_ / 2;
  }
  // Division can reach 0, as in 3 / 4, so the interval is kept at 1 or more. An interval of 100
  // becomes 50, then 25.
  if (interval == 0) interval = 1;
  // Setting a timer with the same id restarts its period, so it is done only when the interval
  // changes.
  if (interval != currentInterval_) {
    currentInterval_ = interval;
    SetTimer(Hwnd(), kAutoRepeatTimer, currentInterval_, nullptr);
  }
}

LRESULT QS_CBmpButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The signed macros matter: during a capture the mouse can be left of or above the button, where
  // coordinates are negative.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Hwnd(), &paint);
      RECT area{};
      GetClientRect(Hwnd(), &area);
      Paint(dc, area);
      EndPaint(Hwnd(), &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background is erased, so it does not flash before the face is drawn.
      return 1;
    case WM_LBUTTONDOWN:
      Press(false);
      return 0;
    case WM_LBUTTONDBLCLK:
      Press(true);  // a double click is a second press
      return 0;
    case WM_LBUTTONUP:
      Release(point);
      return 0;
    case WM_MOUSEMOVE: {
      TrackMouse();
      if (held_) {
        RECT area{};
        GetClientRect(Hwnd(), &area);
        inside_ = PtInRect(&area, point) != FALSE;
      }
      UpdateState();
      return 0;
    }
    case WM_MOUSEHOVER:
      hover_ = true;
      UpdateState();
      return 0;
    case WM_MOUSELEAVE:
      hover_ = false;
      // Leaving ends the tracking request, so the next move has to make a new one.
      tracking_ = false;
      UpdateState();
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press is dropped without a command.
      if (held_ && reinterpret_cast<HWND>(lParam) != Hwnd()) {
        held_ = false;
        KillTimer(Hwnd(), kAutoRepeatTimer);
        UpdateState();
      }
      return 0;
    case WM_TIMER:
      if (wParam != kAutoRepeatTimer) break;
      OnRepeatTick();
      return 0;
    case BM_SETCHECK:
      if (checked_ != (wParam == BST_CHECKED)) {
        checked_ = wParam == BST_CHECKED;
        OnCheckChanged();
        state_ = -1;  // the face set may have changed: repaint whatever the state
        UpdateState();
      }
      return 0;
    case BM_GETCHECK:
      return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETSTATE:
    {
      keyPressed_ = wParam != 0;  // the keyboard's press (space bar)
      // The original procedure handles the message first, and its result is what the sender gets.
      const LRESULT result = CallOriginal(message, wParam, lParam);
      UpdateState();
      return result;
    }
    case BM_GETSTATE:
      return (held_ || keyPressed_ ? BST_PUSHED : 0) | (checked_ ? BST_CHECKED : 0) | (HasFocus() ? BST_FOCUS : 0);
    default:
      break;
  }
  const LRESULT result = CallOriginal(message, wParam, lParam);
  // Done after the original procedure, so that ChooseState sees the new enabled or focus state.
  if (message == WM_ENABLE || message == WM_SETFOCUS || message == WM_KILLFOCUS) UpdateState();
  return result;
}

// An owner-drawn button asks its parent to draw it; the parent hands WM_DRAWITEM back to here.
// TRUE tells the sender that the item was drawn.
bool QS_CBmpButton::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_DRAWITEM) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  Paint(item->hDC, item->rcItem);
  result = TRUE;
  return true;
}

bool QS_CBmpMaskButton::SetMask(UINT maskId) {
  GdiBitmap mask = LoadSkinBitmap(instance_ ? instance_ : control::LibraryInstance(), maskId);
  if (!mask) return false;
  return SetMaskBitmap(mask.Release());
}

// Owns the mask from the first line, even when it returns false, so the caller must not delete it.
// A null mask removes the shape and makes the window rectangular again.
bool QS_CBmpMaskButton::SetMaskBitmap(HBITMAP mask) {
  GdiBitmap owned(mask);
  if (!Hwnd()) return false;
  if (!owned) return SetWindowRgn(Hwnd(), nullptr, TRUE) != 0;
  const SIZE size = BitmapSize(owned.Get());
  MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return false;
  // Declared after the bitmap and the DC, so it is destroyed before them; a bitmap still selected
  // into a DC cannot be deleted.
  SelectedObject selected(dc.Get(), owned.Get());
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // One rectangle per run of non-white pixels in each row.
  for (int y = 0; y < size.cy; ++y) {
    // The two inner loops advance x. In a row of two white, three black and one white pixel, start
    // is 2 and x stops at 5, giving a rectangle from 2 up to but not including 5. White pixels at
    // the end leave x equal to start and add nothing.
    for (int x = 0; x < size.cx;) {
      while (x < size.cx && GetPixel(dc.Get(), x, y) == RGB(255, 255, 255)) ++x;
      const int start = x;
      while (x < size.cx && GetPixel(dc.Get(), x, y) != RGB(255, 255, 255)) ++x;
      if (x > start) {
        HRGN run = CreateRectRgn(start, y, x, y + 1);
        CombineRgn(shape, shape, run, RGN_OR);
        DeleteObject(run);
      }
    }
  }
  // The window owns the region from here on.
  return SetWindowRgn(Hwnd(), shape, TRUE) != 0;
}

bool QS_CBmpToggleButton::SetToggleFaces(const FaceIds& unchecked, const FaceIds& checked) {
  checkedFaces_.resize(faces_.size());
  // The checked set is loaded first because SetFaces resizes and repaints, and a checked button
  // already needs its new faces then. Both sets are loaded even if one is incomplete.
  const bool second = LoadFaceSet(checked, checkedFaces_);
  const bool first = SetFaces(unchecked);
  return first && second;
}

bool QS_CBmpToggleButton::SetToggleFaces(UINT normal, UINT pressed, UINT disabled, UINT hover, UINT checkedNormal,
                                         UINT checkedPressed, UINT checkedDisabled, UINT checkedHover) {
  return SetToggleFaces(FaceIds{normal, 0, pressed, 0, disabled, hover},
                        FaceIds{checkedNormal, 0, checkedPressed, 0, checkedDisabled, checkedHover});
}

void QS_CBmpToggleButton::SetToggleFaceBitmaps(const std::vector<HBITMAP>& unchecked,
                                               const std::vector<HBITMAP>& checked) {
  // Also filled before the unchecked set, whose setter resizes and repaints the button.
  checkedFaces_ = OwnBitmaps(checked, faces_.size());
  SetFaceBitmaps(unchecked);
}

HBITMAP QS_CBmpToggleButton::Face(int state) const {
  const std::vector<GdiBitmap>& set = checked_ ? checkedFaces_ : faces_;
  // A checked set that was never filled is empty, so the size test covers it as well. A face
  // missing from the checked set gives null, not the unchecked face.
  if (state < 0 || static_cast<size_t>(state) >= set.size()) return nullptr;
  return set[static_cast<size_t>(state)].Get();
}

}  // namespace halvik::ui
