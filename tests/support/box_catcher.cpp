#include "tests/support/box_catcher.h"

#include "tests/support/screenshot.h"

#include <utility>
#include <vector>

namespace halvik::test {
namespace {

struct FindData {
  const char* className;
  const char* caption;
  HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param) {
  auto* data = reinterpret_cast<FindData*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  char text[512] = {};
  char cls[128] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  if ((data->className && strcmp(cls, data->className) != 0) || (data->caption && strcmp(text, data->caption) != 0)) {
    return TRUE;
  }
  data->found = window;
  return FALSE;
}

BOOL CALLBACK StaticProc(HWND child, LPARAM param) {
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (_stricmp(cls, "Static") != 0) return TRUE;
  char text[2048] = {};
  GetWindowTextA(child, text, sizeof text);
  reinterpret_cast<std::string*>(param)->append(text);
  return TRUE;
}

struct OthersData {
  HWND box;
  int seen;
  bool allDisabled;
};

BOOL CALLBACK OthersProc(HWND window, LPARAM param) {
  auto* data = reinterpret_cast<OthersData*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (window == data->box || pid != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  ++data->seen;
  if (IsWindowEnabled(window)) data->allDisabled = false;
  return TRUE;
}

}  // namespace

HWND FindOwnTopLevel(const char* className, const char* caption) {
  FindData data{className, caption, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&data));
  return data.found;
}

std::string StaticText(HWND dialog) {
  std::string text;
  EnumChildWindows(dialog, StaticProc, reinterpret_cast<LPARAM>(&text));
  return text;
}

BoxCatcher::BoxCatcher(std::string caption, int button, DWORD timeoutMs, std::string screenshot)
    : caption_(std::move(caption)),
      button_(button),
      timeoutMs_(timeoutMs),
      screenshot_(std::move(screenshot)),
      thread_([this] { Watch(); }) {}

BoxCatcher::~BoxCatcher() {
  if (thread_.joinable()) thread_.join();
}

CaughtBox BoxCatcher::Result() {
  if (thread_.joinable()) thread_.join();
  return box_;
}

void BoxCatcher::Watch() {
  const DWORD start = GetTickCount();
  HWND box = nullptr;
  while (!(box = FindOwnTopLevel("#32770", caption_.c_str()))) {
    if (GetTickCount() - start > timeoutMs_) return;
    Sleep(20);
  }
  // The box's text appears once its dialog procedure has filled it in.
  while (StaticText(box).empty() && GetTickCount() - start < timeoutMs_) Sleep(20);
  box_.found = true;
  box_.caption = caption_;
  box_.text = StaticText(box);
  OthersData others{box, 0, true};
  EnumWindows(OthersProc, reinterpret_cast<LPARAM>(&others));
  box_.otherWindows = others.seen;
  box_.taskModal = others.allDisabled;
  if (!screenshot_.empty()) SaveScreenshot(screenshot_);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button_)));
}

}  // namespace halvik::test
