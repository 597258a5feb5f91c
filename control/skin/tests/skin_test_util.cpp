#include "control/skin/tests/skin_test_util.h"

#include "control/framework/dialog.h"

#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace halvik::ui::test {

HBITMAP SolidBitmap(COLORREF color, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  const int stride = (width * 3 + 3) & ~3;
  auto* row = static_cast<BYTE*>(bits);
  for (int y = 0; y < height; ++y, row += stride) {
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = GetBValue(color);
      row[x * 3 + 1] = GetGValue(color);
      row[x * 3 + 2] = GetRValue(color);
    }
  }
  return bitmap;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return done();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // As the host's loop does: dialogs see their messages first.
      if (PreTranslateMessage(&message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

namespace {

void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// Absolute coordinates run from 0 to 65535 across the primary screen.
void SendMouseAt(DWORD flags, POINT screen) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  SendMouse(flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, MulDiv(screen.x, 65535, width - 1) + 1,
            MulDiv(screen.y, 65535, height - 1) + 1);
}

bool CursorAt(POINT screen) {
  POINT cursor{};
  GetCursorPos(&cursor);
  return cursor.x == screen.x && cursor.y == screen.y;
}

}  // namespace

void MouseMove(POINT screen) {
  // Under Xvfb a late pointer event of an earlier move can put the cursor back: send
  // again until the cursor stays where it was sent.
  const auto arrived = [&screen] { return CursorAt(screen); };
  for (int attempt = 0; attempt < 5; ++attempt) {
    SendMouseAt(0, screen);
    PumpUntil(arrived, 500);
    PumpFor(30);
    if (arrived()) return;
  }
}

void MouseDown() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
void MouseUp() { SendMouse(MOUSEEVENTF_LEFTUP); }
void MouseDownAt(POINT screen) { SendMouseAt(MOUSEEVENTF_LEFTDOWN, screen); }
void MouseUpAt(POINT screen) { SendMouseAt(MOUSEEVENTF_LEFTUP, screen); }

bool MoveUntil(POINT to, const std::function<bool()>& reached) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    MouseMove(to);
    if (PumpUntil([&] { return CursorAt(to) && reached(); }, 1000)) return true;
  }
  return false;
}

bool Drag(POINT from, POINT to, const std::function<bool()>& pressed, const std::function<bool()>& reached) {
  const auto released = [] { return GetCapture() == nullptr; };
  // On a loaded machine a press can go unhandled for seconds. It is then released where
  // it was made, so that handled late it moves nothing, and made again.
  bool down = false;
  for (int attempt = 0; attempt < 3 && !down; ++attempt) {
    MouseMove(from);
    MouseDownAt(from);
    down = PumpUntil(pressed);
    if (!down) {
      MouseUpAt(from);
      PumpUntil(released);
    }
  }
  const bool done = down && MoveUntil(to, reached);
  MouseUpAt(to);
  // The release can be as late as a press: wait for it as long as for three presses.
  return PumpUntil(released, 20000) && done;
}

POINT ScreenPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return point;
}

void KeyPress(WORD key, bool ctrl) {
  std::vector<INPUT> inputs;
  auto add = [&inputs](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (ctrl) add(VK_CONTROL, false);
  add(key, false);
  add(key, true);
  if (ctrl) add(VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

COLORREF PixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return color;
}

}  // namespace halvik::ui::test

namespace {

// Trackbars, tabs and list views need the common controls registered before the
// dialogs holding them are made.
const bool kCommonControls = [] {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  return InitCommonControlsEx(&init) != FALSE;
}();

}  // namespace
