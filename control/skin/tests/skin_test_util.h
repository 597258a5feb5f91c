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

// Pumps this thread's messages until `done` or the timeout; the final value of `done`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Pumps what is queued now (and what that causes) for a short while.
void PumpFor(DWORD ms);

// Mouse input as a user gives it, in screen coordinates.
void MouseMove(POINT screen);
void MouseDown();
void MouseUp();
// The screen point of a client point of `window`.
POINT ScreenPoint(HWND window, int x, int y);
// A key press and release (with Ctrl held when `ctrl`).
void KeyPress(WORD key, bool ctrl = false);

// The colour shown at a client point of `window`.
COLORREF PixelAt(HWND window, int x, int y);

// Writes the window (frame included) as a 24-bit BMP file; false on failure.
bool SaveWindowBitmap(HWND window, const std::string& path);

}  // namespace halvik::ui::test
