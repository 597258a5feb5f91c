// The tray application as a user and other programs meet it: the real Tollan.exe started
// beside this test, driven through its hidden window, its tray menu, the control pipe
// and WM_COPYDATA, and watched through its windows, the screen and its files.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "control/pipe/pipe_client.h"
#include "shell/pipe_request.h"
#include "shell/tollan/tests/tollan_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik::test {
namespace {

constexpr UINT kCopyDataFreed = WM_USER + 21;
constexpr UINT kPipeQuit = WM_USER + 221;
constexpr int kWizardHost = 3000, kWizardCross = 3054;
const wchar_t kSettingsCaption[] = L"設定";

// The wizard frame (dialog 2001): the page host and the close cross.
HWND FindWizard(DWORD processId) {
  for (const sTopWindow& top : TopWindowsOf(processId)) {
    if (GetDlgItem(top.window, kWizardHost) && GetDlgItem(top.window, kWizardCross)) return top.window;
  }
  return nullptr;
}

int CountTopWindows(DWORD processId, const char* className, const wchar_t* caption) {
  int count = 0;
  for (const sTopWindow& top : TopWindowsOf(processId)) {
    if (top.className == className && top.caption == caption) ++count;
  }
  return count;
}

// One row of the tray menu as drawn: an enabled row has the menu-text colour, a greyed
// one only a paler ink. Rows are told apart by the lines of plain background between
// them; the separator, a line across the whole menu, is left out. The selection's
// colour counts as background (a popup opened by its key selects its first row, which
// here is always a greyed one).
enum class RowLook { kEnabled, kGreyed };

std::uint32_t Rgb(COLORREF c) { return static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); }

std::vector<RowLook> MenuRows(HWND menuWindow) {
  RECT rect{};
  GetWindowRect(menuWindow, &rect);
  const sScreenPixels grab = GrabScreen(rect);
  if (grab.pixels.empty()) return {};
  const std::uint32_t text = Rgb(GetSysColor(COLOR_MENUTEXT));
  // The background is the commonest colour; a selected first row begins at the top.
  std::map<std::uint32_t, int> colours;
  for (std::uint32_t p : grab.pixels) ++colours[p];
  const std::uint32_t background =
      std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const std::uint32_t selected = grab.At(grab.width / 2, 4);
  std::vector<RowLook> rows;
  int textPixels = 0, inkPixels = 0;
  const auto endBand = [&] {
    if (textPixels > 4) rows.push_back(RowLook::kEnabled);
    else if (inkPixels > 4) rows.push_back(RowLook::kGreyed);
    textPixels = inkPixels = 0;
  };
  for (int y = 3; y < grab.height - 3; ++y) {
    int lineText = 0, lineInk = 0;
    for (int x = 3; x < grab.width - 3; ++x) {
      const std::uint32_t p = grab.At(x, y);
      lineText += p == text;
      lineInk += p != background && p != selected;
    }
    if (lineInk == 0 || lineInk > (grab.width - 6) * 3 / 5) {
      endBand();
      continue;
    }
    textPixels += lineText;
    inkPixels += lineInk;
  }
  endBand();
  return rows;
}

// The rows once the whole menu has been drawn (eight rows and the separator).
std::vector<RowLook> DrawnMenuRows(HWND menuWindow) {
  std::vector<RowLook> rows;
  WaitUntil([&] { return (rows = MenuRows(menuWindow)).size() == 8; });
  return rows;
}

using TollanTest = TollanFixture;

TEST_F(TollanTest, ASecondCopyExitsAtOnceShowsNothingAndLeavesTheFirstAlone) {
  TollanProcess first;
  ASSERT_TRUE(first.Start(true));
  int firstWindows = 0;
  {
    // The same watch on the first copy sees its windows come: the watch works.
    WindowEventCounter events(first.Id());
    ASSERT_TRUE(events.Hooked());
    first.Resume();
    ASSERT_TRUE(WindowEventCounter::PumpUntil([&] { return first.WaitHiddenWindow(0) && events.Count() > 0; }));
    firstWindows = events.Count();
  }
  EXPECT_GT(firstWindows, 0);
  // The first copy has settled: its toolbar is up and in front.
  ASSERT_TRUE(WaitUntil([&] {
    DWORD pid = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &pid);
    return pid == first.Id();
  }));
  const std::vector<sTopWindow> before = TopWindowsOf(first.Id());
  const HWND foregroundBefore = GetForegroundWindow();

  TollanProcess second;
  ASSERT_TRUE(second.Start(true));
  int secondWindows = 0;
  {
    WindowEventCounter events(second.Id());
    ASSERT_TRUE(events.Hooked());
    const DWORD start = GetTickCount();
    second.Resume();
    ASSERT_TRUE(WindowEventCounter::PumpUntil([&] { return !second.Running(); }));
    secondWindows = events.Count();
    std::printf("[ figure ] the second copy ended %lu ms after it started\n", GetTickCount() - start);
  }
  EXPECT_EQ(second.WaitExit(), 0);
  std::printf("[ figure ] window events: first copy %d, second copy %d\n", firstWindows, secondWindows);
  EXPECT_EQ(secondWindows, 0) << "the second copy made or showed a window";
  EXPECT_EQ(TopWindowsOf(first.Id()), before);
  EXPECT_EQ(GetForegroundWindow(), foregroundBefore);
  EXPECT_TRUE(first.Running());
  // The running copy's name, in the global namespace, goes with it.
  EXPECT_TRUE(MutexExists(kInstanceMutex));
  Quit(first);
  EXPECT_FALSE(MutexExists(kInstanceMutex));
}

TEST_F(TollanTest, TheWizardOpensOnceTheLoopRunsOnlyWhenStartExecWizardAsks) {
  struct Case {
    int value;  // -1: not set, the default
    bool wizard;
  };
  for (const Case c : {Case{0, false}, Case{-1, true}, Case{1, true}}) {
    SCOPED_TRACE(c.value);
    SetStartExecWizard(c.value);
    TollanProcess app;
    Start(app);
    if (c.wizard) {
      HWND wizard = nullptr;
      const bool opened = WaitUntil([&] { return (wizard = FindWizard(app.Id())) != nullptr; });
      if (!opened) SaveScreenshot("tollan-wizard-did-not-open");
      ASSERT_TRUE(opened);
      SaveScreenshot("tollan-wizard-at-start");
      PostMessageA(wizard, WM_USER + 21, 2, 0);  // the wizard's own close
      ASSERT_TRUE(WaitUntil([&] { return FindWizard(app.Id()) == nullptr; }));
    } else {
      // The start-up command was queued before the menu request: once the menu shows,
      // the loop has passed the point where the wizard would have opened.
      const HWND menu = OpenTrayMenu(app);
      ASSERT_TRUE(menu);
      EXPECT_EQ(FindWizard(app.Id()), nullptr);
      CloseTrayMenu(app, menu);
    }
    Quit(app);
  }
}

TEST_F(TollanTest, WhileTheSettingsDialogIsOpenOnlyHelpAndQuitStayUsable) {
  TollanProcess app;
  Start(app);
  // Without a dialog every row of the menu is usable.
  HWND menu = OpenTrayMenu(app);
  ASSERT_TRUE(menu);
  const std::vector<RowLook> idle = DrawnMenuRows(menu);
  SaveScreenshot("tollan-tray-menu", menu);
  CloseTrayMenu(app, menu);
  EXPECT_EQ(idle, std::vector<RowLook>(8, RowLook::kEnabled));

  app.PostCommand(ID_SETTINGS);
  HWND settings = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (settings = FindTopWindow(app.Id(), "#32770", kSettingsCaption)) != nullptr; }));
  // Both are refused while the dialog is open; the menu request behind them shows
  // when they have been handled.
  app.PostCommand(ID_SETTINGS);
  app.PostCommand(ID_WIZARD);
  menu = OpenTrayMenu(app);
  ASSERT_TRUE(menu);
  const std::vector<RowLook> busy = DrawnMenuRows(menu);
  SaveScreenshot("tollan-tray-menu-settings-open");
  SaveScreenshot("tollan-tray-menu-greyed", menu);
  // Each popup opened by its key: all of its items are greyed.
  const auto popupRows = [&](char key, std::size_t items) {
    PostMessageA(app.Hidden(), WM_CHAR, key, 0);
    HWND popup = nullptr;
    WaitUntil([&] {
      for (const sTopWindow& top : TopWindowsOf(app.Id())) {
        if (top.className == "#32768" && top.window != menu) popup = top.window;
      }
      return popup != nullptr;
    });
    std::vector<RowLook> rows;
    if (popup) WaitUntil([&] { return (rows = MenuRows(popup)).size() == items; });
    PostMessageA(app.Hidden(), WM_KEYDOWN, VK_ESCAPE, 0);
    if (popup) WaitUntil([&] { return !IsWindowVisible(popup); });
    return rows;
  };
  EXPECT_EQ(popupRows('c', 3), std::vector<RowLook>(3, RowLook::kGreyed)) << "play/pause, stop, capture method";
  EXPECT_EQ(popupRows('p', 2), std::vector<RowLook>(2, RowLook::kGreyed)) << "load and save a profile";
  CloseTrayMenu(app, menu);
  // Wizard, toolbar, capture >, settings, profile >, help, version, quit: the two
  // popups hold items that are greyed inside them.
  using enum RowLook;
  EXPECT_EQ(busy, (std::vector<RowLook>{kGreyed, kGreyed, kEnabled, kGreyed, kEnabled, kEnabled, kGreyed, kEnabled}));
  EXPECT_EQ(CountTopWindows(app.Id(), "#32770", kSettingsCaption), 1);
  EXPECT_EQ(FindWizard(app.Id()), nullptr);

  PostMessageA(settings, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
  Quit(app);
}

TEST_F(TollanTest, TheTrayIconIsOnAirWhilePlayingAndIdleAfterPauseOrStop) {
  TollanProcess app;
  Start(app);
  ASSERT_NE(TrayArea().right, 0) << "no notification area on the desktop";
  ASSERT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kIdle; }));
  struct Step {
    unsigned command;
    TrayShows shows;
    const char* picture;
  };
  const Step steps[] = {{ID_CAPTURE_PLAY_PAUSE, TrayShows::kOnAir, "tollan-tray-on-air"},
                        {ID_CAPTURE_PLAY_PAUSE, TrayShows::kIdle, "tollan-tray-paused"},
                        {ID_CAPTURE_PLAY_PAUSE, TrayShows::kOnAir, nullptr},
                        {ID_CAPTURE_STOP, TrayShows::kIdle, "tollan-tray-stopped"}};
  // The toolbar's play button shows the capture state the library holds: the icon is
  // timed from the moment the button changes.
  const HWND play = GetDlgItem(WaitToolbar(app.Id()).window, kToolbarPlay);
  ASSERT_TRUE(play);
  const auto playing = [&] { return SendMessageA(play, BM_GETCHECK, 0, 0) == BST_CHECKED; };
  for (const Step& step : steps) {
    app.PostCommand(step.command);
    EXPECT_TRUE(WaitUntil([&] { return playing() == (step.shows == TrayShows::kOnAir); })) << step.command;
    const DWORD changed = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return TrayIcon() == step.shows; })) << step.command;
    std::printf("[ figure ] tray icon %s %lu ms after the toolbar (command %u)\n",
                step.shows == TrayShows::kOnAir ? "on air" : "idle", GetTickCount() - changed, step.command);
    if (step.picture) SaveScreenshot(step.picture);
  }
  Quit(app);
  EXPECT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kNothing; })) << "the icon goes with the application";
}

TEST_F(TollanTest, TheIconComesBackWhenTheTaskbarIsRecreated) {
  TollanProcess app;
  Start(app);
  ASSERT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kIdle; }));
  // The notification area forgets the icon, as a restarted taskbar would.
  NOTIFYICONDATAA icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = app.Hidden();
  icon.uID = 10;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &icon));
  ASSERT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kNothing; }));
  PostMessageA(app.Hidden(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kIdle; }));
  Quit(app);
}

// The window's answer to one WM_COPYDATA block; 0xDEAD when the send itself failed.
DWORD_PTR SendBlock(HWND window, ULONG_PTR code, const void* data, DWORD size, WPARAM from = 0) {
  COPYDATASTRUCT block{code, size, const_cast<void*>(data)};
  return SendAwaited(window, WM_COPYDATA, from, reinterpret_cast<LPARAM>(&block));
}

TEST_F(TollanTest, CopyDataWithCode1345AndDataIsAcceptedAndItsCopyFreed) {
  TollanProcess app;
  Start(app);
  const HWND toolbar = WaitToolbar(app.Id()).window;
  ASSERT_TRUE(toolbar);
  const char text[] = "Pavoluna";
  // Up to the largest camera frame, rounded up to a whole MiB, a block is taken.
  constexpr DWORD kLimit = 1 << 20;
  const std::vector<char> large(kLimit + 1, 'l');
  struct Case {
    ULONG_PTR code;
    const void* data;
    DWORD size;
    DWORD_PTR answer;
  };
  const Case cases[] = {{1345, text, sizeof text, TRUE},  {1345, nullptr, 0, FALSE},       {1345, text, 0, FALSE},
                        {1346, text, sizeof text, FALSE}, {0, text, sizeof text, FALSE},   {1345, large.data(), kLimit, TRUE},
                        {1345, large.data(), kLimit + 1, FALSE}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendBlock(app.Hidden(), c.code, c.data, c.size), c.answer) << "code " << c.code << ", " << c.size << " bytes";
  }

  // Three programs send 1000 blocks of 64 KiB each at once. The peak is sampled while
  // they send; the rest is read once the application has handled a marker after them.
  const std::vector<char> block(64 * 1024, 'x');
  const auto sendMany = [&](int count) {
    int refused = 0;
    for (int i = 0; i < count; ++i) refused += SendBlock(app.Hidden(), 1345, block.data(), 64 * 1024) != TRUE;
    return refused;
  };
  ASSERT_EQ(sendMany(200), 0);
  ASSERT_TRUE(HandleMarker(app, toolbar));
  const std::size_t before = app.CommittedBytes();
  ASSERT_GT(before, 0u) << "the process's memory could not be read";
  constexpr int kSenders = 3, kBlocksEach = 1000;
  std::atomic<int> refused{0}, sending{kSenders};
  std::atomic<std::size_t> peak{before};
  std::vector<std::thread> senders;
  for (int i = 0; i < kSenders; ++i) {
    senders.emplace_back([&] {
      refused += sendMany(kBlocksEach);
      --sending;
    });
  }
  while (sending > 0) {
    const std::size_t now = app.CommittedBytes();
    if (now > peak) peak = now;
    Sleep(5);  // a sampling interval, not a wait for anything
  }
  for (std::thread& sender : senders) sender.join();
  ASSERT_TRUE(HandleMarker(app, toolbar));
  const std::size_t after = app.CommittedBytes();
  const long long growth = static_cast<long long>(after) - static_cast<long long>(before);
  const long long peakGrowth = static_cast<long long>(peak.load()) - static_cast<long long>(before);
  std::printf("[ figure ] %d x %d blocks of 64 KiB (%d MiB in all): committed %zu KiB, peak +%lld KiB, after +%lld KiB\n",
              kSenders, kBlocksEach, kSenders * kBlocksEach / 16, before / 1024, peakGrowth / 1024, growth / 1024);
  EXPECT_EQ(refused, 0);
  EXPECT_LT(peakGrowth, 32ll << 20) << "copies waiting for a follow-up would hold up to " << kSenders * kBlocksEach / 16
                                    << " MiB";
  EXPECT_LT(growth, 8ll << 20);
  // The same reading of a process (this one) that keeps 64 MiB shows them.
  {
    halvik::UniqueHandle self(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId()));
    const std::size_t mineBefore = CommittedBytesOf(self.Get());
    std::vector<char> kept(64 << 20, 'k');
    const std::size_t mineAfter = CommittedBytesOf(self.Get());
    EXPECT_GT(mineAfter, mineBefore + (48 << 20)) << "the reading would not see a pile-up";
  }
  Quit(app);
}

TEST_F(TollanTest, HostileCopyDataAndPipeRequestsNeitherCrashNorStallIt) {
  TollanProcess app;
  Start(app);
  std::mt19937 random(1345);
  // Blocks of every size up to 6 MB (three times what a thread's default stack holds,
  // where Wine passes the block; larger ones strain Wine's own sending side) with any
  // code, and forged follow-ups that name addresses the application never handed out.
  for (DWORD size : {1u, 7u, 21u, 4096u, 65537u, 1u << 20, 3u << 20, 6u << 20}) {
    std::vector<unsigned char> data(size);
    for (auto& b : data) b = static_cast<unsigned char>(random());
    for (ULONG_PTR code : {ULONG_PTR{1345}, ULONG_PTR{0}, ULONG_PTR{1045}, ~ULONG_PTR{0}}) {
      SendBlock(app.Hidden(), code, data.data(), size, random());
    }
  }
  for (int i = 0; i < 200; ++i) {
    PostMessageA(app.Hidden(), kCopyDataFreed, random(), static_cast<LPARAM>(random()) << 4);
  }
  ASSERT_TRUE(app.Running());
  ASSERT_TRUE(app.Responsive());

  // Pipe requests that are not the quit request: garbage, a header claiming far more
  // than it sends, a kind-3 request with a short body, other messages, and 1246.
  // Each request on a connection of its own; true when the server took the connection
  // (the write itself may fail once the server has dropped a hostile request).
  const auto raw = [](const std::vector<std::uint8_t>& bytes) {
    if (!WaitNamedPipeA(pipe::kPipePath, 10000)) return false;
    const HANDLE pipe = CreateFileA(pipe::kPipePath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(pipe);
    return true;
  };
  const auto request = [](std::uint32_t total, std::uint8_t kind, std::uint32_t message, std::size_t bodyBytes) {
    std::vector<std::uint8_t> bytes(28 + bodyBytes, 0);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(total >> (8 * i));
    bytes[4] = 1;
    bytes[5] = kind;
    for (int i = 0; i < 4; ++i) bytes[20 + i] = static_cast<std::uint8_t>(message >> (8 * i));
    return bytes;
  };
  std::vector<std::uint8_t> garbage(10000);
  for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
  EXPECT_TRUE(raw(garbage));
  EXPECT_TRUE(raw(request(0xFFFFFFFFu, 3, 1245, 8)));
  EXPECT_TRUE(raw(request(29, 3, 1245, 1)));
  EXPECT_TRUE(raw(request(28, 3, 1245, 0)));
  EXPECT_TRUE(raw(request(36, 3, 1246, 8)));
  EXPECT_TRUE(raw(request(36, 3, 0x0010 /* WM_CLOSE */, 8)));
  EXPECT_TRUE(raw(request(36, 1, 1245, 8)));
  EXPECT_TRUE(raw(request(36, 2, 1245, 8)));
  EXPECT_TRUE(raw(request(36, 9, 1245, 8)));
  EXPECT_TRUE(raw(request(3, 3, 1245, 8)));
  EXPECT_TRUE(raw({1, 2, 3}));
  ASSERT_TRUE(app.Responsive());
  EXPECT_TRUE(app.Running()) << "none of them is the quit request";
  Quit(app);
}

TEST_F(TollanTest, QuitThroughThePipeEndsLikeTheMenusQuit) {
  struct Case {
    const char* how;
    int way;  // 0 the menu's command, 1 the pipe's request, 2 the pipe's message posted,
              // 3 the toolbar's quit button, whose library sends the pipe's request
  };
  for (const Case c : {Case{"menu 32772", 0}, Case{"pipe", 1}, Case{"message 1245", 2}, Case{"toolbar", 3}}) {
    SCOPED_TRACE(c.how);
    DeleteFileA(AppSettingsPath().c_str());
    TollanProcess app;
    Start(app);
    if (c.way == 0) app.PostCommand(ID_APP_QUIT);
    if (c.way == 1) {
      QS_CPipeCli client;
      ASSERT_TRUE(WaitUntil([&] { return client.Connect() == 1; }));
      ASSERT_EQ(client.SendQuit({}), 1);
    }
    if (c.way == 2) PostMessageA(app.Hidden(), kPipeQuit, 0, 0);
    if (c.way == 3) {
      const HWND quit = GetDlgItem(WaitToolbar(app.Id()).window, kToolbarQuit);
      ASSERT_TRUE(quit);
      PostMessageA(quit, BM_CLICK, 0, 0);
      HWND question = nullptr;
      ASSERT_TRUE(WaitUntil([&] { return (question = FindTopWindow(app.Id(), "#32770", L"Pavoluna")) != nullptr; }));
      PostMessageA(question, WM_COMMAND, IDYES, 0);
    }
    EXPECT_EQ(app.WaitExit(), 0);
    const std::string stored = ReadWholeFile(AppSettingsPath());
    EXPECT_NE(stored.find("[DSTINFO]"), std::string::npos) << "CapProfDataApp.cpf holds the setting in force";
    // The name is free again: the next copy starts.
    TollanProcess next;
    Start(next);
    Quit(next);
  }
}

TEST_F(TollanTest, WhenTheLibraryCannotStartTheStoredSettingIsKeptAndTheProcessEnds) {
  // The engine refuses server systems: Wine reports Windows Server 2008 to this program
  // alone.
  const char kAppVersion[] = "Software\\Wine\\AppDefaults\\Tollan.exe";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kAppVersion, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
  RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win2008"), 8);
  RegCloseKey(key);
  const std::string stored =
      "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=10\r\nVideo_Height=240\r\nVideo_Width=320\r\n\r\n"
      "[ProfCapUser]\r\nProfComment=\r\nProfName=kept\r\nVer=1\r\n\r\n[SRCINFO]\r\nType=2\r\nVer=1\r\n\r\n";
  WriteWholeFile(AppSettingsPath(), stored);

  TollanProcess app;
  ASSERT_TRUE(app.Start());
  // The library says why in its own box; the user closes each.
  int boxes = 0;
  const DWORD start = GetTickCount();
  while (app.Running() && GetTickCount() - start < 60000) {
    if (const HWND box = FindTopWindow(app.Id(), "#32770")) {
      if (boxes++ == 0) SaveScreenshot("tollan-library-cannot-start");
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      WaitUntil([&] { return !IsWindow(box); }, 5000);
    }
    Sleep(50);
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, kAppVersion);
  EXPECT_GE(boxes, 1);
  EXPECT_EQ(app.WaitExit(), 0);
  EXPECT_EQ(ReadWholeFile(AppSettingsPath()), stored) << "the default setting must not replace the stored one";
  EXPECT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kNothing; }));
  // The name was released: a copy on a system the engine accepts starts.
  TollanProcess next;
  Start(next);
  Quit(next);
}

}  // namespace
}  // namespace halvik::test
