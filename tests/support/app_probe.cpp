// Reads the running tray application's windows for scripts that drive it with real mouse
// input (the demo): waits for its states and says where things are on the screen, so a
// script clicks where a user would. Every wait ends after 60 s with exit code 1.
//   app_probe ready           the hidden window exists, the control pipe listens, the toolbar shows
//   app_probe playing         the toolbar's play button is down and its preview shows
//   app_probe gone            the application has ended
//   app_probe button <id>     "x y": the centre of a toolbar control
//   app_probe box-button <id> "x y": the centre of a button of the application's message box
//   app_probe rect toolbar|tray|box   "w h x y": where that window is (an ImageMagick crop)
//   app_probe rect class <name>       the same for the first visible top window of a class
//   app_probe place <class> <x> <y> <w> <h>   moves a top window of that class there
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "shell/pipe_request.h"

namespace {

constexpr int kPlayPause = 3018, kSeekBar = 3023, kPreview = 221;
constexpr char kProductTitle[] = "Pavoluna";

bool WaitUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 60000) return false;
    Sleep(50);
  }
  return true;
}

struct sSearch {
  std::function<bool(HWND)> match;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTop(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<sSearch*>(param);
  if (!search->match(window)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindTop(const std::function<bool(HWND)>& match) {
  sSearch search{match};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND HiddenWindow() {
  return FindTop([](HWND w) { return GetPropA(w, "HalvikDovo_App_WndName") != nullptr; });
}

HWND Toolbar() {
  return FindTop([](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, kPlayPause) && GetDlgItem(w, kSeekBar); });
}

HWND MessageBoxWindow() {
  return FindTop([](HWND w) {
    char className[32] = {}, caption[64] = {};
    GetClassNameA(w, className, sizeof className);
    GetWindowTextA(w, caption, sizeof caption);
    return IsWindowVisible(w) && std::strcmp(className, "#32770") == 0 && std::strcmp(caption, kProductTitle) == 0;
  });
}

HWND TrayArea() {
  const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
  const HWND notify = tray ? FindWindowExA(tray, nullptr, "TrayNotifyWnd", nullptr) : nullptr;
  return notify ? notify : tray;
}

int PrintCentre(HWND control) {
  if (!control) return 1;
  RECT rect{};
  GetWindowRect(control, &rect);
  std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  return 0;
}

int PrintRect(HWND window) {
  if (!window) return 1;
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "app_probe ready|playing|gone|button <id>|box-button <id>|rect toolbar|tray|box|class <name>|place <class> <x> <y> <w> <h>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const int id = argc > 2 ? std::atoi(argv[2]) : 0;
  if (command == "ready") {
    return WaitUntil([] { return HiddenWindow() && WaitNamedPipeA(halvik::pipe::kPipePath, 100) && Toolbar(); }) ? 0 : 1;
  }
  if (command == "playing") {
    return WaitUntil([] {
             const HWND toolbar = Toolbar();
             return toolbar && SendMessageA(GetDlgItem(toolbar, kPlayPause), BM_GETCHECK, 0, 0) == BST_CHECKED &&
                    IsWindowVisible(GetDlgItem(toolbar, kPreview));
           })
               ? 0
               : 1;
  }
  if (command == "gone") {
    return WaitUntil([] { return HiddenWindow() == nullptr; }) ? 0 : 1;
  }
  if (command == "button" && id) {
    return WaitUntil([] { return Toolbar() != nullptr; }) ? PrintCentre(GetDlgItem(Toolbar(), id)) : 1;
  }
  if (command == "box-button" && id) {
    return WaitUntil([] { return MessageBoxWindow() != nullptr; }) ? PrintCentre(GetDlgItem(MessageBoxWindow(), id))
                                                                   : 1;
  }
  if (command == "place" && argc > 6) {
    const std::string className = argv[2];
    if (!WaitUntil([&] { return FindWindowA(className.c_str(), nullptr) != nullptr; })) return 1;
    return MoveWindow(FindWindowA(className.c_str(), nullptr), std::atoi(argv[3]), std::atoi(argv[4]),
                      std::atoi(argv[5]), std::atoi(argv[6]), TRUE)
               ? 0
               : 1;
  }
  if (command == "rect" && argc > 2) {
    const std::string what = argv[2];
    if (what == "toolbar") return PrintRect(Toolbar());
    if (what == "tray") return PrintRect(TrayArea());
    if (what == "box") return PrintRect(MessageBoxWindow());
    if (what == "class" && argc > 3) {
      const std::string className = argv[3];
      WaitUntil([&] { return FindWindowA(className.c_str(), nullptr) != nullptr; });
      return PrintRect(FindWindowA(className.c_str(), nullptr));
    }
  }
  return Usage();
}
