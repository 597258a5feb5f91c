// A stand-in for the tray application in the pipe tests: a hidden window that receives
// what the pipe server posts, serving a pipe named on the command line. The test, in
// another process, asks it for its state with WM_APP (wParam = question) and reads the
// answer from SendMessage's result.
//   pipe_test_server <pipe name> <window title> <ready event>
// A quit request (message 1245) ends the program with exit code 1245 when its body was
// (0, 0), like the tray menu's quit; anything else ends it with 1.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "shell/pipe/pipe_server.h"

namespace {

enum Question : WPARAM {
  kContextCount = 0,
  kNoticeCount = 1,
  kNoticeWParam = 2,
  kNoticeLParam = 3,
  kStopServer = 4,  // answers the milliseconds Stop took
  kKind3Calls = 5,
};

class PostingHandler final : public QS_ISrvEventHandler {
 public:
  int OnRequestKind3(const void* body, std::uint32_t bodyLength, std::uint32_t message,
                     std::uint32_t) override {
    ++calls;
    return halvik::pipe::PostControlMessage(window, body, bodyLength, message);
  }
  HWND window = nullptr;
  std::atomic<long> calls{0};
};

QS_CPipeSrv g_server;
PostingHandler g_handler;
long g_notices = 0;
WPARAM g_noticeW = 0;
LPARAM g_noticeL = 0;

LRESULT Answer(WPARAM question) {
  switch (question) {
    case kContextCount: return static_cast<LRESULT>(g_server.ContextCount());
    case kNoticeCount: return g_notices;
    case kNoticeWParam: return static_cast<LRESULT>(g_noticeW);
    case kNoticeLParam: return g_noticeL;
    case kKind3Calls: return g_handler.calls.load();
    case kStopServer: {
      const DWORD started = GetTickCount();
      g_server.Stop();
      return static_cast<LRESULT>(GetTickCount() - started);
    }
    default: return -1;
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_APP: return Answer(wParam);
    case 1245: PostQuitMessage(wParam == 0 && lParam == 0 ? 1245 : 1); return 0;
    case 1246:
      ++g_notices;
      g_noticeW = wParam;
      g_noticeL = lParam;
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "HalvikPipeTestServer";
  if (!RegisterClassA(&windowClass)) return 3;
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, argv[2], WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  if (!window) return 4;
  g_handler.window = window;
  if (!g_server.Start(argv[1], &g_handler)) return 5;

  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, argv[3]);
  SetEvent(ready);
  MSG message;
  int code = 0;
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      code = got == 0 ? static_cast<int>(message.wParam) : 6;
      break;
    }
    DispatchMessageA(&message);
  }
  g_server.Stop();
  DestroyWindow(window);
  CloseHandle(ready);
  return code;
}
