// Windows of another process for the window picker's tests: a frame ("PickerFrame")
// with one child ("PickerChild") that covers it exactly, and a second window
// ("PickerOther", green). The child starts disabled, so the picker finds the frame; the
// test enables it by posting WM_APP to the frame, after which the picker finds the child
// under the same rectangle. Arguments: <ready event name> <x> <y> [colour as 0xBBGGRR, green
// by default]. Signals the event once the windows are shown and runs until it is ended.
// The windows are Unicode windows, so a test can give them titles that no code page holds.
#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    EnableWindow(GetDlgItem(window, 1), TRUE);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const COLORREF colour = argc > 4 ? static_cast<COLORREF>(std::strtoul(argv[4], nullptr, 16)) : RGB(0, 160, 0);
  WNDCLASSW cls{};
  cls.lpfnWndProc = FrameProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  cls.hbrBackground = CreateSolidBrush(colour);
  cls.lpszClassName = L"HalvikPickerTarget";
  if (!RegisterClassW(&cls)) return 3;

  const HWND frame = CreateWindowExW(0, cls.lpszClassName, L"PickerFrame", WS_POPUP | WS_VISIBLE, x, y, 300, 200,
                                     nullptr, nullptr, cls.hInstance, nullptr);
  const HWND child = CreateWindowExW(0, L"Static", L"PickerChild", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 300,
                                     200, frame, reinterpret_cast<HMENU>(1), cls.hInstance, nullptr);
  const HWND other = CreateWindowExW(0, cls.lpszClassName, L"PickerOther", WS_POPUP | WS_VISIBLE, x, y + 260, 300,
                                     200, nullptr, nullptr, cls.hInstance, nullptr);
  if (!frame || !child || !other) return 4;
  UpdateWindow(frame);
  UpdateWindow(other);

  // Kept open until the end, so the event outlives a test that has not opened it yet.
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, argv[1]);
  if (ready) SetEvent(ready);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (ready) CloseHandle(ready);
  return 0;
}
