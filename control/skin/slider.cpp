/*
 * Replaces a trackbar's mouse handling with its own dragging, jumping and paging, and paints it
 * from skin bitmaps. A press goes through OnPress, which takes the capture and sets ownPress_;
 * moves then go to OnMove and timer ticks to PageStep until OnRelease ends the press. Positions
 * are kept by the trackbar itself, and scroll messages are posted to the parent. The derived class
 * changes only the painting and leaves the other messages to the base.
 */
#include "control/skin/slider.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "control/core/library_module.h"

namespace halvik::ui {
namespace {

// Repeats the paging of a press on the channel while the button is held.
constexpr UINT_PTR kPageTimer = 0x5350;
constexpr UINT kPageIntervalMs = 100;

}  // namespace

int QS_CSliderCtrlSP::Pos() const { return static_cast<int>(SendMessageA(Hwnd(), TBM_GETPOS, 0, 0)); }
int QS_CSliderCtrlSP::RangeMin() const { return static_cast<int>(SendMessageA(Hwnd(), TBM_GETRANGEMIN, 0, 0)); }
int QS_CSliderCtrlSP::RangeMax() const { return static_cast<int>(SendMessageA(Hwnd(), TBM_GETRANGEMAX, 0, 0)); }

RECT QS_CSliderCtrlSP::ThumbRect() const {
  RECT thumb{};
  SendMessageA(Hwnd(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  return thumb;
}

int QS_CSliderCtrlSP::PosFromPoint(POINT client) const {
  RECT channel{};
  SendMessageA(Hwnd(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  const RECT thumb = ThumbRect();
  // The trackbar places the thumb's centre between half a thumb from either channel end.
  const int thumbSize = Vertical() ? thumb.bottom - thumb.top : thumb.right - thumb.left;
  // A vertical trackbar reports its channel rectangle as if it lay horizontally.
  const int first = channel.left + thumbSize / 2;
  // At least 1, so a channel no longer than the thumb does not cause a division by zero.
  const int span = std::max(1, static_cast<int>(channel.right - channel.left) - thumbSize);
  const int low = RangeMin();
  const int high = RangeMax();
  const double fraction = static_cast<double>(Along(client) - first) / span;
  // Rounds to the nearest position, away from zero on both sides. With a channel from 0 to 110, a
  // 10 pixel thumb and a range of 0 to 10, first is 5 and span 100; a point at 47 gives 0.42, so
  // 4.2 and position 4.
  const int pos = low + static_cast<int>(fraction * (high - low) + (fraction >= 0 ? 0.5 : -0.5));
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  return std::clamp(pos, low, std::max(low, high));
}

void QS_CSliderCtrlSP::PostScroll(WORD code, int pos) const {
  // The position travels in the high word, so only its low 16 bits reach the parent this way.
  PostMessageA(Parent(), Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(Hwnd()));
}

void QS_CSliderCtrlSP::SetPosAndPost(int pos, WORD code) {
  SendMessageA(Hwnd(), TBM_SETPOS, TRUE, pos);
  // Reads the position back, so the parent is told what the trackbar accepted, not what was asked
  // for.
  PostScroll(code, Pos());
}

bool QS_CSliderCtrlSP::OnPress(POINT client) {
  // Without either mode the press is left to the trackbar, and ownPress_ stays false so that its
  // moves and release go there too.
  if (!(modes_ & (kOwnDrag | kJump))) return false;
  const RECT thumb = ThumbRect();
  const bool onThumb = PtInRect(&thumb, client) != FALSE;
  const int centre = Vertical() ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
  if (GetFocus() != Hwnd()) SetFocus(Hwnd());
  SetCapture(Hwnd());
  ownPress_ = true;
  if (!onThumb && (modes_ & kJump)) {
    // The thumb comes to the cursor and is then dragged from its centre.
    SetPosAndPost(PosFromPoint(client), TB_THUMBTRACK);
    dragging_ = true;
    grabOffset_ = 0;
    return true;
  }
  if (onThumb) {
    dragging_ = (modes_ & kOwnDrag) != 0;
    // Keeps the thumb from jumping to the cursor: with the centre at 50 and a press at 53 the
    // offset is 3, and a move to 73 puts the centre at 70.
    grabOffset_ = Along(client) - centre;
    return true;
  }
  paging_ = true;
  pageDirection_ = Along(client) < centre ? -1 : 1;
  // The first page is immediate; the timer adds the later ones while the button is held.
  PageStep();
  SetTimer(Hwnd(), kPageTimer, kPageIntervalMs, nullptr);
  return true;
}

void QS_CSliderCtrlSP::PageStep() {
  // The cursor is read afresh because a timer tick carries no mouse position.
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(Hwnd(), &cursor);
  const RECT thumb = ThumbRect();
  const int centre = Vertical() ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
  // Paging stops once the thumb has reached the cursor.
  if (PtInRect(&thumb, cursor) || (pageDirection_ < 0 ? Along(cursor) >= centre : Along(cursor) <= centre)) return;
  const int page = static_cast<int>(SendMessageA(Hwnd(), TBM_GETPAGESIZE, 0, 0));
  // The last page may be shorter: from 95 with a page of 10 and a maximum of 100 it goes to 100. A
  // further step changes nothing and posts nothing.
  const int pos = std::clamp(Pos() + pageDirection_ * page, RangeMin(), RangeMax());
  if (pos == Pos()) return;
  SetPosAndPost(pos, pageDirection_ < 0 ? TB_PAGEUP : TB_PAGEDOWN);
}

void QS_CSliderCtrlSP::OnMove(POINT client) {
  if (!dragging_) return;
  POINT grabbed = client;
  (Vertical() ? grabbed.y : grabbed.x) -= grabOffset_;
  const int pos = PosFromPoint(grabbed);
  SendMessageA(Hwnd(), TBM_SETPOS, TRUE, pos);
  PostScroll(TB_THUMBTRACK, Pos());
}

void QS_CSliderCtrlSP::OnRelease() {
  if (!ownPress_ || releasing_) return;
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns, which leads back here. This flag
  // stops that inner call, so TB_ENDTRACK is posted once; ownPress_ stays set until then so that
  // WindowProc still keeps the message from the trackbar.
  releasing_ = true;
  KillTimer(Hwnd(), kPageTimer);
  dragging_ = paging_ = false;
  if (GetCapture() == Hwnd()) ReleaseCapture();
  ownPress_ = releasing_ = false;
  PostScroll(TB_ENDTRACK, Pos());
}

LRESULT QS_CSliderCtrlSP::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    // The second of two quick presses arrives as a double click and has to count as a press too.
    case WM_LBUTTONDBLCLK: {
      if (modes_ & kNotify) {
        NMHDR header{};
        NotifyParent(header, kSliderPressNotify);
      }
      if (OnPress(point)) return 0;
      break;
    }
    case WM_MOUSEMOVE:
      if (!ownPress_) break;
      OnMove(point);
      return 0;
    case WM_LBUTTONUP: {
      LRESULT result = 0;
      if (ownPress_) {
        OnRelease();
      } else {
        result = CallOriginal(message, wParam, lParam);
      }
      if (modes_ & kNotify) {
        NMHDR header{};
        // Sent directly, whereas scroll messages are posted, so the parent gets this notice before
        // the TB_ENDTRACK that OnRelease has just queued.
        NotifyParent(header, kSliderReleaseNotify);
      }
      return result;
    }
    case WM_CAPTURECHANGED:
      if (!ownPress_) break;
      // Capture taken by another window ends the press just as letting go of the button does.
      if (reinterpret_cast<HWND>(lParam) != Hwnd()) OnRelease();
      return 0;  // the trackbar's own end-of-drag notice would come before our posted ones
    case WM_TIMER:
      // Timers with another id belong to the trackbar and are passed on.
      if (wParam != kPageTimer) break;
      if (paging_) PageStep();
      return 0;
    default:
      break;
  }
  return CallOriginal(message, wParam, lParam);
}

bool QS_CSliderCtrlWithCustomDraw::SetSkin(UINT leftCap, UINT rightCap, UINT middle, UINT thumb, UINT fill,
                                           HINSTANCE instance) {
  const HINSTANCE from = instance ? instance : control::LibraryInstance();
  GdiBitmap bitmaps[5] = {LoadSkinBitmap(from, leftCap), LoadSkinBitmap(from, rightCap), LoadSkinBitmap(from, middle),
                          LoadSkinBitmap(from, thumb), LoadSkinBitmap(from, fill)};
  // The fill is optional: id 0 counts as complete, but a fill that was asked for and not loaded
  // does not.
  const bool complete = bitmaps[0] && bitmaps[1] && bitmaps[2] && bitmaps[3] && (fill == 0 || bitmaps[4]);
  // Ownership passes to the members even when a bitmap is missing, so a false result still
  // replaces the previous skin.
  SetSkinBitmaps(bitmaps[0].Release(), bitmaps[1].Release(), bitmaps[2].Release(), bitmaps[3].Release(),
                 bitmaps[4].Release());
  return complete;
}

void QS_CSliderCtrlWithCustomDraw::SetSkinBitmaps(HBITMAP leftCap, HBITMAP rightCap, HBITMAP middle, HBITMAP thumb,
                                                  HBITMAP fill) {
  leftCap_.Reset(leftCap);
  rightCap_.Reset(rightCap);
  middle_.Reset(middle);
  thumb_.Reset(thumb);
  fill_.Reset(fill);
  FitHeight();
}

void QS_CSliderCtrlWithCustomDraw::EnableFill(bool enabled) {
  fillEnabled_ = enabled;
  // The check matters, since InvalidateRect with a null window would invalidate every window on
  // the screen.
  if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

void QS_CSliderCtrlWithCustomDraw::FitHeight() {
  const SIZE middle = BitmapSize(middle_.Get());
  // The control takes the height of the middle bitmap; without a window or that bitmap its size
  // stays as it is.
  if (!Hwnd() || middle.cy <= 0) return;
  RECT window{};
  GetWindowRect(Hwnd(), &window);
  SetWindowPos(Hwnd(), nullptr, 0, 0, window.right - window.left, middle.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(Hwnd(), nullptr, FALSE);
}

void QS_CSliderCtrlWithCustomDraw::Draw(HDC dc, const RECT& client) const {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const int height = client.bottom - client.top;
  const SIZE left = BitmapSize(leftCap_.Get());
  const SIZE right = BitmapSize(rightCap_.Get());
  // Channel: caps at the ends, the middle repeated between them, all over the full height.
  StretchBitmap(dc, leftCap_.Get(), RECT{client.left, client.top, client.left + left.cx, client.bottom});
  StretchBitmap(dc, rightCap_.Get(), RECT{client.right - right.cx, client.top, client.right, client.bottom});
  const RECT middle{client.left + left.cx, client.top, client.right - right.cx, client.bottom};
  const SIZE middleSize = BitmapSize(middle_.Get());
  // The step is at least 1, so an unreadable bitmap size cannot stall the loop. The last piece is
  // squeezed into the space left, not cut off.
  for (int x = middle.left; x < middle.right; x += std::max<int>(1, middleSize.cx)) {
    StretchBitmap(dc, middle_.Get(), RECT{x, middle.top, std::min<int>(middle.right, x + middleSize.cx), middle.bottom});
  }
  // The trackbar's own thumb rectangle fixes the centre, so the picture stays in line with the
  // mouse handling even when the thumb bitmap has another size.
  const RECT thumb = ThumbRect();
  const int centre = (thumb.left + thumb.right) / 2;
  if (fillEnabled_ && fill_) {
    // The fill ends at the thumb's centre, or at the right margin if that comes first.
    const RECT filled{client.left + kFillMargins.left, client.top + kFillMargins.top,
                      std::min<int>(centre, client.right - kFillMargins.right), client.bottom - kFillMargins.bottom};
    if (filled.right > filled.left && filled.bottom > filled.top) TileBitmap(dc, fill_.Get(), filled);
  }
  const SIZE thumbSize = BitmapSize(thumb_.Get());
  DrawBitmap(dc, thumb_.Get(), centre - thumbSize.cx / 2, client.top + (height - thumbSize.cy) / 2);
}

LRESULT QS_CSliderCtrlWithCustomDraw::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  // The middle bitmap decides whether the skin is used; without it the trackbar paints itself.
  if (message != WM_PAINT || !middle_) return QS_CSliderCtrlSP::WindowProc(message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Hwnd(), &paint);
  RECT client{};
  GetClientRect(Hwnd(), &client);
  if (HDC buffer = surface_.Begin(dc, SIZE{client.right, client.bottom})) {
    Draw(buffer, client);
    surface_.Present(dc, client);
  }
  EndPaint(Hwnd(), &paint);
  return 0;
}

}  // namespace halvik::ui
