// Drives the real Tollan.exe from a test: starts it beside the test program (in the
// test's own working folder and Wine prefix), finds its hidden window by the property it
// carries, reads its windows and the screen, and waits for its own state.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/win/owners.h"

namespace halvik::test {

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);

// Sends a message to another program's window and waits for its answer (the result, or
// `failed` when none came within 30 s). Never SMTO_ABORTIFHUNG: Wine counts a thread
// that has not asked for messages for 5 s (a start on a loaded machine) as hung, and
// then drops the message without delivering it.
DWORD_PTR SendAwaited(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR failed = 0xDEAD);

// The visible top-level windows of a process: handle, class, caption and rectangle.
struct sTopWindow {
  HWND window = nullptr;
  std::string className;
  std::wstring caption;
  RECT rect{};
  bool operator==(const sTopWindow& other) const {
    return window == other.window && className == other.className && caption == other.caption &&
           EqualRect(&rect, &other.rect);
  }
};
std::vector<sTopWindow> TopWindowsOf(DWORD processId, bool visibleOnly = true);
HWND FindTopWindow(DWORD processId, const char* className, const wchar_t* caption = nullptr);

class TollanProcess {
 public:
  TollanProcess() = default;
  ~TollanProcess();
  TollanProcess(const TollanProcess&) = delete;
  TollanProcess& operator=(const TollanProcess&) = delete;

  // Suspended, the process runs nothing until Resume (a test can watch it from its first
  // instruction).
  bool Start(bool suspended = false);
  // Another copy (an installed one), with its own working folder (empty: the test's).
  bool Start(const std::string& program, const std::string& workFolder, bool suspended = false);
  void Resume();
  // The hidden window once the application has created it, or null after the wait.
  HWND WaitHiddenWindow(DWORD timeoutMs = 30000);
  HWND Hidden() const { return hidden_; }
  DWORD Id() const { return processId_; }
  HANDLE Process() const { return process_.Get(); }
  bool Running() const;
  // The exit code, or -1 when the process did not end within the wait.
  int WaitExit(DWORD timeoutMs = 30000);

  void PostCommand(unsigned id) const { PostMessageA(hidden_, WM_COMMAND, id, 0); }
  // Whether the application's thread answers a sent message (it is not stalled).
  bool Responsive() const;
  // Memory the process has committed for itself, in bytes (under Wine its data size).
  std::size_t CommittedBytes() const;

 private:
  halvik::UniqueHandle process_;
  halvik::UniqueHandle thread_;
  DWORD processId_ = 0;
  HWND hidden_ = nullptr;
};

// Memory a process has committed for itself, in bytes (under Wine its data size).
std::size_t CommittedBytesOf(HANDLE process);

// StartExecWizard in the library's settings: a value, or none (the default) for -1.
void SetStartExecWizard(int value);

// The screen as 0x00RRGGBB pixels.
struct sScreenPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
sScreenPixels GrabScreen(const RECT& rect);

// The notification area as drawn: which of the application's two tray icons it shows,
// told by the camera body's colour (teal on air, grey when idle; see make_skins.sh).
enum class TrayShows { kNothing, kIdle, kOnAir };
RECT TrayArea();
TrayShows TrayIcon();

// Whether a kernel object of this name exists (the running copy's mutex).
bool MutexExists(const char* name);
inline constexpr char kInstanceMutex[] = "Global\\HALVIKCAM_MUTEX_WIN_APP";

// The toolbar (modeless dialog of the library, found by its play button) and its preview
// area, once the application shows them.
struct sToolbar {
  HWND window = nullptr;
  HWND preview = nullptr;
};
sToolbar WaitToolbar(DWORD processId);
inline constexpr int kToolbarPlay = 3018, kToolbarQuit = 3021, kToolbarPreview = 221;

// A marker through the application's queue: the toolbar toggled by posted commands,
// twice, each toggle awaited. Whatever was posted to the application before has then
// been handled, and the library still answers its commands.
bool HandleMarker(const TollanProcess& app, HWND toolbar);

// Counts the windows a process creates or shows while it lives (an out-of-context event
// hook: the events arrive as messages, so the waiting thread pumps them).
class WindowEventCounter {
 public:
  explicit WindowEventCounter(DWORD processId);
  ~WindowEventCounter();
  WindowEventCounter(const WindowEventCounter&) = delete;
  WindowEventCounter& operator=(const WindowEventCounter&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  int Count() const;
  // Pumps this thread's messages until `done` or the time is up.
  static bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);

 private:
  HWINEVENTHOOK hook_ = nullptr;
};

}  // namespace halvik::test
