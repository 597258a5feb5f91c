#include "tests/support/box_catcher.h"

#include "tests/support/screenshot.h"

#include <utility>
#include <vector>

namespace halvik::test {
namespace {

// How long an answered box may take to close before the catcher gives up waiting.
constexpr DWORD kGoneWithinMs = 10000;

// The text a window holds in the code page, read without sending it a message: the windows
// looked at here may belong to a thread that is busy in a test and would never answer.
std::string HeldText(HWND window) {
  const std::wstring wide = HeldTextW(window);
  if (wide.empty()) return {};
  char text[4096] = {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text,
                                        sizeof text - 1, nullptr, nullptr);
  return std::string(text, static_cast<std::size_t>(bytes > 0 ? bytes : 0));
}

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
  char cls[128] = {};
  GetClassNameA(window, cls, sizeof cls);
  if ((data->className && strcmp(cls, data->className) != 0) || (data->caption && HeldText(window) != data->caption)) {
    return TRUE;
  }
  data->found = window;
  return FALSE;
}

BOOL CALLBACK StaticProc(HWND child, LPARAM param) {
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (_stricmp(cls, "Static") != 0) return TRUE;
  reinterpret_cast<std::wstring*>(param)->append(HeldTextW(child));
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

std::wstring HeldTextW(HWND window) {
  wchar_t text[2048] = {};
  const int length = InternalGetWindowText(window, text, 2048);
  return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::wstring StaticTextW(HWND dialog) {
  std::wstring text;
  EnumChildWindows(dialog, StaticProc, reinterpret_cast<LPARAM>(&text));
  return text;
}

std::string StaticText(HWND dialog) {
  const std::wstring wide = StaticTextW(dialog);
  if (wide.empty()) return {};
  char text[8192] = {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text,
                                        sizeof text - 1, nullptr, nullptr);
  return std::string(text, static_cast<std::size_t>(bytes > 0 ? bytes : 0));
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
  box_.wideText = StaticTextW(box);
  box_.text = StaticText(box);
  OthersData others{box, 0, true};
  EnumWindows(OthersProc, reinterpret_cast<LPARAM>(&others));
  box_.otherWindows = others.seen;
  box_.taskModal = others.allDisabled;
  if (!screenshot_.empty()) {
    // The picture shows the box once it has painted its button.
    const HWND answer = GetDlgItem(box, button_);
    while (!ShowsDetail(answer) && GetTickCount() - start < timeoutMs_) Sleep(20);
    SaveScreenshot(screenshot_);
  }
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button_)));
  // Answered is not yet gone: a catcher started for the next box would find this one
  // still on the screen, read its text and leave the next box unanswered.
  const DWORD posted = GetTickCount();
  while (IsWindow(box) && IsWindowVisible(box) && GetTickCount() - posted < kGoneWithinMs) Sleep(20);
}

}  // namespace halvik::test
