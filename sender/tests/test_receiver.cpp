// Stand-in for the camera's receiver window, in a process of its own: creates a hidden
// window of the receiver class and records every WM_COPYDATA it gets, one line per
// message, in a log file the test reads back.
//   test_receiver <tag> <log file> [--refuse-setinfo N] [--hang-ms N] [--reply W H F B] [--reader]
//                 [--deferred]
// --reader: the window says that it reads the shared frame section, as the camera's does.
// --deferred: the process starts, signals "<tag>-loaded" and makes its window only once
// "<tag>-go" is set, so that a test can time the window's appearance without the cost of
// starting a process.
// Signals the event "<tag>-ready" once the window exists; ends when "<tag>-quit" is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transport/camera_transport.h"

namespace {

FILE* g_log = nullptr;
int g_refuseSetInfo = 0;  // how many announcements to answer with 0
DWORD g_hangMs = 0;
LRESULT g_replies[4] = {640, 480, 30, 24};  // width, height, fps, bit

void LogMessage(const COPYDATASTRUCT& copy) {
  std::fprintf(g_log, "code=%lu len=%lu", static_cast<unsigned long>(copy.dwData),
               static_cast<unsigned long>(copy.cbData));
  if (copy.dwData == halvik::SENDDATATYPE_SETINFO && copy.cbData == sizeof(halvik::CamVideoInfo)) {
    halvik::CamVideoInfo info;
    std::memcpy(&info, copy.lpData, sizeof info);
    std::fprintf(g_log, " info=%d,%d,%d,%d", info.width, info.height, info.bit, info.fps);
  } else if (copy.dwData == halvik::SENDDATATYPE_FRAME && copy.cbData > 0) {
    std::fprintf(g_log, " first=%u", static_cast<const unsigned char*>(copy.lpData)[0]);
  }
  std::fprintf(g_log, "\n");
  std::fflush(g_log);
}

LRESULT Reply(const COPYDATASTRUCT& copy) {
  switch (copy.dwData) {
    case halvik::SENDDATATYPE_FRAME: return 1;
    case halvik::SENDDATATYPE_SETINFO:
      if (g_refuseSetInfo > 0) {
        --g_refuseSetInfo;
        return 0;
      }
      return copy.cbData == sizeof(halvik::CamVideoInfo) ? 1 : 0;
    case halvik::SENDDATATYPE_GETWIDTH: return g_replies[0];
    case halvik::SENDDATATYPE_GETHEIGHT: return g_replies[1];
    case halvik::SENDDATATYPE_GETFPS: return g_replies[2];
    case halvik::SENDDATATYPE_GETBIT: return g_replies[3];
    default: return 0;
  }
}

LRESULT CALLBACK WndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto& copy = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    LogMessage(copy);
    if (g_hangMs) Sleep(g_hangMs);
    return Reply(copy);
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string tag = argv[1];
  g_log = std::fopen(argv[2], "w");
  if (!g_log) return 3;
  bool reader = false, deferred = false;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--reader")) reader = true;
    else if (!std::strcmp(argv[i], "--deferred")) deferred = true;
    else if (!std::strcmp(argv[i], "--refuse-setinfo") && i + 1 < argc) g_refuseSetInfo = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--hang-ms") && i + 1 < argc) g_hangMs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--reply") && i + 4 < argc)
      for (LRESULT& r : g_replies) r = std::atoi(argv[++i]);
  }

  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = halvik::kReceiverWindowClass;
  if (!RegisterClassA(&wc)) return 4;
  if (deferred) {
    HANDLE loaded = CreateEventA(nullptr, TRUE, FALSE, (tag + "-loaded").c_str());
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (tag + "-go").c_str());
    SetEvent(loaded);
    const DWORD woke = WaitForSingleObject(go, 60000);
    CloseHandle(go);
    CloseHandle(loaded);
    if (woke != WAIT_OBJECT_0) return 6;
  }
  HWND window = CreateWindowA(halvik::kReceiverWindowClass, "receiver", WS_OVERLAPPEDWINDOW, 32, 32, 256,
                              256, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 5;
  if (reader) SetPropA(window, halvik::kSectionReaderProperty, reinterpret_cast<HANDLE>(1));

  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (tag + "-ready").c_str());
  HANDLE quit = CreateEventA(nullptr, TRUE, FALSE, (tag + "-quit").c_str());
  SetEvent(ready);
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &quit, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  DestroyWindow(window);
  CloseHandle(ready);
  CloseHandle(quit);
  std::fclose(g_log);
  return 0;
}
