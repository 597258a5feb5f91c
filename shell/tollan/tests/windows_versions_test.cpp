// The application on the Windows versions people use today: the real Tollan.exe, with
// the real library, engine and camera, started while Wine reports Windows 8.1, 10 or 11
// to it alone. Its manifest declares those systems, so the engine's check sees their
// real version numbers.
#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <string>
#include <vector>

#include "common/win/owners.h"
#include "control/pipe/pipe_client.h"
#include "control/tests/settings_file.h"
#include "shell/tollan/tests/tollan_driver.h"
#include "shell/tollan/tollan_ids.h"
#include "tests/support/reported_system.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik::test {
namespace {

constexpr int kToolbarPlay = 3018;
// The version the system reports to a process, as its environment block holds it
// (what RtlGetVersion answers there): major, minor, build.
struct SeenVersion {
  DWORD major = 0, minor = 0, build = 0;
};

SeenVersion VersionSeenBy(HANDLE process) {
  using QueryFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic{};
  if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return {};
  // The block's version fields: OSMajorVersion, OSMinorVersion, OSBuildNumber.
  constexpr std::size_t kVersionOffset = sizeof(void*) == 8 ? 0x118 : 0xA4;
  struct {
    ULONG major, minor;
    USHORT build;
  } fields{};
  const auto* at = static_cast<const BYTE*>(static_cast<const void*>(basic.PebBaseAddress)) + kVersionOffset;
  if (!ReadProcessMemory(process, at, &fields, sizeof fields, nullptr)) return {};
  return {fields.major, fields.minor, fields.build};
}

HWND FindToolbarPlay(DWORD processId) {
  for (const sTopWindow& top : TopWindowsOf(processId)) {
    if (const HWND play = GetDlgItem(top.window, kToolbarPlay)) return play;
  }
  return nullptr;
}

// A picture of another process's window once it has drawn itself: the window and its
// controls are repainted by their own thread before this returns.
void SaveDrawn(const std::string& name, HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SaveScreenshot(name, window);
}

class WindowsVersionsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(RunCommand("regsvr32.exe /s \"" + SiblingPath("Pellam.ax") + "\""), 0);
  }
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    SetStartExecWizard(0);
  }
};

// Starts, shows the toolbar, plays, stops, and quits through the control pipe, leaving
// the setting in force on disk: the library and the engine accepted the system.
TEST_F(WindowsVersionsTest, TheApplicationRunsOnWindows81And10And11) {
  struct Case {
    const char* name;
    ReportedSystem::Record record;
  } cases[] = {{"8.1", {"win81", 6, 3, 9600}}, {"10", {"win10", 10, 0, 0}}, {"11", {nullptr, 10, 0, 22000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(AppSettingsPath().c_str());
    const ReportedSystem reported(c.record);
    ASSERT_TRUE(reported.Ok());

    TollanProcess app;
    ASSERT_TRUE(app.Start());
    // A refused system shows the library's error box and ends instead.
    ASSERT_TRUE(app.WaitHiddenWindow()) << "exit code " << app.WaitExit(0);
    const SeenVersion seen = VersionSeenBy(app.Process());
    EXPECT_EQ(seen.major, c.record.major);
    EXPECT_EQ(seen.minor, c.record.minor);
    if (c.record.build) {
      EXPECT_EQ(seen.build, c.record.build);
    }
    HWND play = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (play = FindToolbarPlay(app.Id())) != nullptr; }));
    const auto playing = [&] { return SendMessageA(play, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    app.PostCommand(ID_CAPTURE_PLAY_PAUSE);
    EXPECT_TRUE(WaitUntil(playing)) << "capture did not start";
    app.PostCommand(ID_CAPTURE_STOP);
    EXPECT_TRUE(WaitUntil([&] { return !playing(); })) << "capture did not stop";

    QS_CPipeCli client;
    ASSERT_TRUE(WaitUntil([&] { return client.Connect() == 1; }));
    ASSERT_EQ(client.SendQuit({}), 1);
    EXPECT_EQ(app.WaitExit(), 0);
    EXPECT_NE(ReadWholeFile(AppSettingsPath()).find("[DSTINFO]"), std::string::npos)
        << "CapProfDataApp.cpf holds the setting in force";
  }
}

// The manifest makes the process aware of each monitor's scaling: it captures and places
// windows in physical pixels. Asked from outside, of its hidden window.
TEST_F(WindowsVersionsTest, TheProcessIsPerMonitorDpiAware) {
  using GetContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using GetAwarenessFn = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const HMODULE user32 = GetModuleHandleA("user32.dll");
  const auto getContext = reinterpret_cast<GetContextFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
  const auto getAwareness = reinterpret_cast<GetAwarenessFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  ASSERT_TRUE(getContext && getAwareness) << "this system has no per-monitor DPI functions";

  TollanProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitHiddenWindow()) << "exit code " << app.WaitExit(0);
  EXPECT_EQ(getAwareness(getContext(app.Hidden())), DPI_AWARENESS_PER_MONITOR_AWARE);
  app.PostCommand(ID_APP_QUIT);
  EXPECT_EQ(app.WaitExit(), 0);
}

// The display scaled to 150 % while this lives (programs started meanwhile see it).
class ScaledDisplay {
 public:
  explicit ScaledDisplay(DWORD dpi) : ok_(SetNumber(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", dpi)) {}
  bool Ok() const { return ok_; }

 private:
  static constexpr char kDesktopKey[] = "Control Panel\\Desktop";
  // Declared first, so that it is saved before the new value goes in.
  SavedValue logPixels_{HKEY_CURRENT_USER, kDesktopKey, "LogPixels"};
  bool ok_;
};

// On a display scaled to 150 % the skinned toolbar keeps its pixel size and stays whole:
// every control lies inside its window, and the window lies on the screen.
TEST_F(WindowsVersionsTest, OnAScaledDisplayTheToolbarStaysWhole) {
  const ScaledDisplay scaled(144);
  ASSERT_TRUE(scaled.Ok());
  TollanProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitHiddenWindow()) << "exit code " << app.WaitExit(0);
  HWND play = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (play = FindToolbarPlay(app.Id())) != nullptr && IsWindowVisible(play); }));
  const HWND toolbar = GetAncestor(play, GA_ROOT);
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(toolbar, &outer));
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT onScreen{};
  IntersectRect(&onScreen, &outer, &screen);
  EXPECT_TRUE(EqualRect(&onScreen, &outer)) << "the toolbar runs off the screen";
  int controls = 0;
  for (HWND child = GetWindow(toolbar, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT inner{}, both{};
    GetWindowRect(child, &inner);
    IntersectRect(&both, &inner, &outer);
    EXPECT_TRUE(EqualRect(&both, &inner)) << "control " << GetDlgCtrlID(child) << " is cut off";
    ++controls;
  }
  EXPECT_GT(controls, 5);
  SaveDrawn("windows-versions-toolbar-150", toolbar);
  app.PostCommand(ID_APP_QUIT);
  EXPECT_EQ(app.WaitExit(), 0);
}

// What a user of this system sees: the toolbar and the settings dialog, with the common
// controls of the manifest.
TEST_F(WindowsVersionsTest, PicturesOfTheToolbarAndTheSettingsDialog) {
  TollanProcess app;
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(app.WaitHiddenWindow()) << "exit code " << app.WaitExit(0);
  HWND play = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (play = FindToolbarPlay(app.Id())) != nullptr && IsWindowVisible(play); }));
  SaveDrawn("windows-versions-toolbar", GetAncestor(play, GA_ROOT));

  app.PostCommand(ID_SETTINGS);
  HWND settings = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (settings = FindTopWindow(app.Id(), "#32770", L"設定")) != nullptr; }));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }));
  SaveDrawn("windows-versions-settings", settings);
  PostMessageA(settings, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
  app.PostCommand(ID_APP_QUIT);
  EXPECT_EQ(app.WaitExit(), 0);
}

}  // namespace
}  // namespace halvik::test
