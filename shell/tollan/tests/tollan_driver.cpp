/*
 * Starts and ends the tested application, and reads its state from outside through window
 * enumeration, sent messages, screen pixels and kernel objects. Most waits go through WaitUntil,
 * which polls a condition. PumpUntil replaces it where window events must be delivered to the
 * waiting thread. Start must come first, then WaitHiddenWindow, because posted commands and
 * Responsive use the window handle it stores. The event counter keeps its tally in globals, so one
 * watch at a time gives a meaningful count.
 */
#include "shell/tollan/tests/tollan_driver.h"

#include <psapi.h>

#include "shell/tollan/tollan_ids.h"
#include "tests/support/test_support.h"

namespace halvik::test {

// The condition is tested before the clock, so a timeout of 0 still tests it at least once. The
// unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(30);
  }
  return true;
}

// `failed` must be a value the message cannot return, or the caller cannot tell an answer from
// silence.
DWORD_PTR SendAwaited(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR failed) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 30000, &result)) return failed;
  return result;
}

namespace {

struct sEnumQuery {
  DWORD processId;
  bool visibleOnly;
  std::vector<sTopWindow>* found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<sEnumQuery*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // TRUE only skips this window; FALSE would end the whole enumeration.
  if (pid != query->processId || (query->visibleOnly && !IsWindowVisible(window))) return TRUE;
  sTopWindow top;
  top.window = window;
  char className[128] = {};
  GetClassNameA(window, className, sizeof className);
  top.className = className;
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  top.caption = caption;
  GetWindowRect(window, &top.rect);
  query->found->push_back(top);
  return TRUE;
}

// Stops at the first marked window of the process; without one, the caller's null handle stays as
// it was.
BOOL CALLBACK FindMarked(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<std::pair<DWORD, HWND>*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != query->first || !GetPropA(window, "HalvikDovo_App_WndName")) return TRUE;
  query->second = window;
  return FALSE;
}

}  // namespace

std::vector<sTopWindow> TopWindowsOf(DWORD processId, bool visibleOnly) {
  std::vector<sTopWindow> found;
  sEnumQuery query{processId, visibleOnly, &found};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&query));
  return found;
}

HWND FindTopWindow(DWORD processId, const char* className, const wchar_t* caption) {
  for (const sTopWindow& top : TopWindowsOf(processId)) {
    if (top.className == className && (!caption || top.caption == caption)) return top.window;
  }
  return nullptr;
}

TollanProcess::~TollanProcess() {
  if (!Running()) return;
  TerminateProcess(process_.Get(), 99);
  // TerminateProcess returns before the process is gone. Waiting keeps its mutex and windows from
  // running into the next test.
  WaitForSingleObject(process_.Get(), 10000);
}

bool TollanProcess::Start(bool suspended) { return Start(SiblingPath("Tollan.exe"), "", suspended); }

bool TollanProcess::Start(const std::string& program, const std::string& workFolder, bool suspended) {
  // With no separate application name, Windows takes the program from the command line, so the
  // quotes keep a path with spaces whole.
  std::string commandLine = "\"" + program + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, suspended ? CREATE_SUSPENDED : 0, nullptr,
                      workFolder.empty() ? nullptr : workFolder.c_str(), &startup, &created))
    return false;
  thread_.Reset(created.hThread);
  process_.Reset(created.hProcess);
  processId_ = created.dwProcessId;
  return true;
}

void TollanProcess::Resume() {
  if (thread_) ResumeThread(thread_.Get());
}

HWND TollanProcess::WaitHiddenWindow(DWORD timeoutMs) {
  std::pair<DWORD, HWND> query{processId_, nullptr};
  WaitUntil(
      [&] {
        EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&query));
        // A process that has ended stops the wait early, so a failed start need not use up the
        // timeout.
        return query.second != nullptr || !Running();
      },
      timeoutMs);
  // Stored even when null: an unsuccessful wait clears a handle found earlier.
  hidden_ = query.second;
  return hidden_;
}

bool TollanProcess::Running() const {
  return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

int TollanProcess::WaitExit(DWORD timeoutMs) {
  if (!process_ || WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return static_cast<int>(code);
}

bool TollanProcess::Responsive() const {
  // WM_NULL is normally answered with 0, so 1 serves as the failure value here.
  return SendAwaited(hidden_, WM_NULL, 0, 0, 1) == 0;
}

std::size_t TollanProcess::CommittedBytes() const { return CommittedBytesOf(process_.Get()); }

std::size_t CommittedBytesOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.PagefileUsage;
}

void SetStartExecWizard(int value) {
  const char kKey[] = "Software\\Halvik\\Merrow\\Main Data";
  // Any negative value removes the entry, and removing one that is absent does no harm.
  if (value < 0) {
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, "StartExecWizard");
    return;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const DWORD data = static_cast<DWORD>(value);
  RegSetValueExA(key, "StartExecWizard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
}

sScreenPixels GrabScreen(const RECT& rect) {
  sScreenPixels grab;
  grab.width = rect.right - rect.left;
  grab.height = rect.bottom - rect.top;
  if (grab.width <= 0 || grab.height <= 0) return {};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // The negative height makes the rows run top-down, and 32-bit pixels need no row padding, so
  // pixel (x, y) is at y * width + x: in a grab 10 wide, (3, 2) is index 23.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), grab.width, -grab.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, grab.width, grab.height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may batch drawing calls; the flush completes the copy before the bits are read directly.
    GdiFlush();
    const auto* src = static_cast<const std::uint32_t*>(bits);
    grab.pixels.assign(src, src + static_cast<std::size_t>(grab.width) * grab.height);
    // The top byte carries no colour and is cleared so that pixels compare equal to plain 0xRRGGBB
    // values.
    for (std::uint32_t& p : grab.pixels) p &= 0xFFFFFF;
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (grab.pixels.empty()) return {};
  return grab;
}

RECT TrayArea() {
  RECT rect{};
  const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
  if (tray) GetWindowRect(tray, &rect);
  return rect;
}

TrayShows TrayIcon() {
  const sScreenPixels grab = GrabScreen(TrayArea());
  int teal = 0, grey = 0;
  for (std::uint32_t p : grab.pixels) {
    teal += p == 0x19B3A6;
    grey += p == 0x8A96A1;
  }
  // Teal is tested first: 9 teal pixels mean on air however many grey ones there are, while 8 do
  // not count. An empty grab gives kNothing.
  if (teal > 8) return TrayShows::kOnAir;
  return grey > 8 ? TrayShows::kIdle : TrayShows::kNothing;
}

bool MutexExists(const char* name) {
  // Opening, unlike creating, never brings the name into being, so the probe cannot make its own
  // answer true.
  const halvik::UniqueHandle named(OpenMutexA(SYNCHRONIZE, FALSE, name));
  return named.Valid();
}

sToolbar WaitToolbar(DWORD processId) {
  sToolbar found;
  WaitUntil([&] {
    for (const sTopWindow& top : TopWindowsOf(processId)) {
      if (GetDlgItem(top.window, kToolbarPlay)) found = {top.window, GetDlgItem(top.window, kToolbarPreview)};
    }
    return found.window != nullptr;
  });
  return found;
}

bool HandleMarker(const TollanProcess& app, HWND toolbar) {
  // Two toggles return the toolbar to the visibility it had. The state is read before each post,
  // since the application may act at once.
  for (int i = 0; i < 2; ++i) {
    const bool shown = IsWindowVisible(toolbar) != FALSE;
    app.PostCommand(ID_TOOLBAR);
    if (!WaitUntil([&] { return (IsWindowVisible(toolbar) != FALSE) != shown; })) return false;
  }
  return true;
}

namespace {

LONG g_windowEvents = 0;
DWORD g_watchedProcess = 0;

// Events reach the thread as messages, possibly after an earlier watch has ended: each is
// counted for the process that owns the window (a window already gone counts too).
void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
  if (!window || object != OBJID_WINDOW) return;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Owner 0 means the window was destroyed before its event was handled; dropping it would hide a
  // short-lived window.
  if (owner == 0 || owner == g_watchedProcess) InterlockedIncrement(&g_windowEvents);
}

}  // namespace

WindowEventCounter::WindowEventCounter(DWORD processId) {
  InterlockedExchange(&g_windowEvents, 0);
  g_watchedProcess = processId;
  // The range also takes in EVENT_OBJECT_DESTROY, which lies between the two, so the tally is of
  // events rather than distinct windows.
  hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr, OnWindowEvent, processId, 0,
                          WINEVENT_OUTOFCONTEXT);
}

WindowEventCounter::~WindowEventCounter() {
  if (hook_) UnhookWinEvent(hook_);
}

// Exchanging 0 for 0 changes nothing and serves as an atomic read.
int WindowEventCounter::Count() const { return static_cast<int>(InterlockedCompareExchange(&g_windowEvents, 0, 0)); }

bool WindowEventCounter::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    // Wakes on new input or after 20 ms, so a condition that changes without any message is still
    // noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

}  // namespace halvik::test
