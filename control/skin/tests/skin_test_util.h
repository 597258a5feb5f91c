// Helpers of the toolkit's tests: solid-colour bitmaps made at test time, a message pump
// that waits for a condition, real mouse input through SendInput, and pixels read from a
// window as it is shown.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace halvik::ui::test {

// A 24-bit bitmap of one colour.
HBITMAP SolidBitmap(COLORREF color, int width, int height);

// Pumps this thread's messages (pre-translated by the live dialogs, as the host's loop
// does) until `done` or the timeout; the final value of `done`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Pumps what is queued now (and what that causes) for a short while.
void PumpFor(DWORD ms);

// Mouse input as a user gives it, in screen coordinates.
void MouseMove(POINT screen);
void MouseDown();
void MouseUp();
// A press and a release that carry their own screen point, so that a late pointer event of
// an earlier move (Xvfb) cannot put them anywhere else.
void MouseDownAt(POINT screen);
void MouseUpAt(POINT screen);
// Moves the cursor to `to` (sent again while a late event puts it back) until it stays
// there and `reached` holds; false when that never happened.
bool MoveUntil(POINT to, const std::function<bool()>& reached);
// A drag as a user makes it, each step waited for by state rather than time: the press at
// `from` until `pressed` holds; the move to `to`, sent again until the cursor stays there
// and `reached` holds (the window has followed); the release at `to` until no window holds
// the mouse capture. False when a step never happened; the button is released anyway.
bool Drag(POINT from, POINT to, const std::function<bool()>& pressed, const std::function<bool()>& reached);
// The screen point of a client point of `window`.
POINT ScreenPoint(HWND window, int x, int y);
// A key press and release (with Ctrl held when `ctrl`).
void KeyPress(WORD key, bool ctrl = false);

// The colour shown at a client point of `window`.
COLORREF PixelAt(HWND window, int x, int y);

}  // namespace halvik::ui::test
