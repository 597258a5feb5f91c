// The engine in a process of its own, as the tray application will run it: shows a window
// of one colour at the desktop's top-left (640 x 512), then captures the desktop, that
// window or a movie at 640 x 480 and 24 fps through Quenby.dll and sends it to the camera.
//   quenby_host <tag> desktop|window|movie [movie path] [still image path] [--moving]
// With --moving the colour window travels across the desktop, so there is something to
// watch (the demo).
// Named events: "<tag>-ready" once running; "<tag>-pause", "<tag>-run" drive it;
// "<tag>-query" writes the camera's format (Quenby_GetExecuteCapDst) to "<tag>.txt" in the
// temporary folder and sets "<tag>-answered"; "<tag>-quit" ends it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/quenby_exports.h"
#include "tests/support/test_support.h"

using namespace halvik;
using namespace halvik::engine;

namespace {

HWND ShowColourWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
  wc.lpszClassName = "QuenbyHostColour";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "colour", WS_POPUP | WS_VISIBLE, 0, 0, 640, 512,
                                nullptr, nullptr, wc.hInstance, nullptr);
  UpdateWindow(window);
  return window;
}

// One step of the window's trip: left to right along the top half, then back.
void MoveWindowStep(HWND window, int step) {
  const int span = 1280 - 320;
  const int phase = (step * 16) % (2 * span);
  const int x = phase < span ? phase : 2 * span - phase;
  SetWindowPos(window, HWND_TOPMOST, x, 200, 320, 240, SWP_NOACTIVATE);
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string tag = argv[1];
  const std::string kind = argv[2];
  const std::string moviePath = argc > 3 ? argv[3] : "";
  const std::string stillPath = argc > 4 ? argv[4] : "";
  const bool moving = std::string(argv[argc - 1]) == "--moving";

  HWND colour = ShowColourWindow();
  void* engine = Quenby_Create();
  if (!engine) return 3;
  CapDst d{};
  d.nWidth = 640;
  d.nHeight = 480;
  d.nFps = 24;
  std::snprintf(d.szStillImagePath, sizeof d.szStillImagePath, "%s", stillPath.c_str());
  if (!Quenby_SetCapDst(engine, &d)) return 4;
  CapSrc c{};
  if (kind == "desktop") {
    c.nKind = kCapKindDesktop;
  } else if (kind == "window") {
    c.nKind = kCapKindWindow;
    c.window.hWnd = colour;
  } else {
    c.nKind = kCapKindMovie;
    c.movie.pszFilePath = moviePath.c_str();
  }
  if (!Quenby_SetCapSrc(engine, &c) || !Quenby_Execute(engine, kCapCommandRun)) return 5;

  // Every event is open before "ready", so no signal of the test can come too early;
  // "answered" is auto-reset and held here, so that each query is answered anew.
  const std::vector<std::string> names{tag + "-quit", tag + "-pause", tag + "-run", tag + "-query"};
  std::vector<HANDLE> events;
  for (const std::string& name : names) events.push_back(CreateEventA(nullptr, FALSE, FALSE, name.c_str()));
  UniqueHandle answered(CreateEventA(nullptr, FALSE, FALSE, (tag + "-answered").c_str()));
  test::SetNamedEvent(tag + "-ready");
  int step = 0;
  DWORD idleMs = 0;
  for (bool running = true; running;) {
    const DWORD wait = moving ? 40 : 60000;
    const DWORD woke = MsgWaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, wait,
                                                 QS_ALLINPUT);
    if (woke == WAIT_TIMEOUT && moving) {
      MoveWindowStep(colour, step++);
      idleMs += wait;
      if (idleMs < 600000) continue;
    }
    switch (woke) {
      case WAIT_OBJECT_0 + 0: running = false; break;
      case WAIT_OBJECT_0 + 1: Quenby_Execute(engine, kCapCommandPause); break;
      case WAIT_OBJECT_0 + 2: Quenby_Execute(engine, kCapCommandRun); break;
      case WAIT_OBJECT_0 + 3: {
        CapExecInfo info{};
        const int ok = Quenby_GetExecuteCapDst(engine, &info);
        if (FILE* out = std::fopen(test::TempFilePath(tag + ".txt").c_str(), "w")) {
          std::fprintf(out, "%d %d %d %d\n", ok, info.nWidth, info.nHeight, info.nFps);
          std::fclose(out);
        }
        SetEvent(answered.Get());
        break;
      }
      case WAIT_TIMEOUT: running = false; break;  // never outlive a test that went away
      default: Pump(); break;
    }
  }
  Quenby_Execute(engine, kCapCommandStop);
  Quenby_Delete(engine);
  for (HANDLE e : events) CloseHandle(e);
  DestroyWindow(colour);
  return 0;
}
