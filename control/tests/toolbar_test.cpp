// The playback toolbar driven as a user would: its buttons clicked, its states read, its
// edges dragged with the mouse, its quit question answered, and pictures of it saved.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "shell/pipe/pipe_server.h"
#include "shell/pipe/srv_event_handler.h"
#include "shell/pipe_request.h"
#include "tests/support/box_catcher.h"
#include "tests/support/import_hook.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::BoxCatcher;

// These ids serve as child windows of the toolbar for GetDlgItem, and kStop, kPlayPause, kQuit and
// kPreviewToggle also name items of its context menu. FindToolbarProc recognises the toolbar by
// two of them.
constexpr int kStop = 3017, kPlayPause = 3018, kQuit = 3021, kPreviewToggle = 3022, kSeekBar = 3023,
              kTimeText = 3044, kPreview = 221;
constexpr UINT kUpdateControls = WM_USER + 22;

// Writes a settings file whose source is `movie`, given as bytes in the ANSI code page. Call it
// before Start, so that the file is there when the library initializes; SetUp deletes whatever an
// earlier test left.
void WriteMovieSetting(const std::string& movie) {
  const std::string path = test::AppSettingsPath();
  SHCreateDirectoryExA(nullptr, path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
  // Binary mode keeps each \r\n as written, where text mode would turn it into \r\r\n. The
  // temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=30\r\nVideo_Height=480\r\nVideo_Width=640\r\n\r\n"
      << "[ProfCapUser]\r\nProfComment=\r\nProfName=movie\r\nVer=1\r\n\r\n"
      << "[SRCINFO]\r\nFile=" << movie << "\r\nType=3\r\nVer=1\r\n\r\n";
}

struct FindData {
  HWND found = nullptr;
};

// Accepts a top-level window of this process that has both a play button and a seek bar. The
// process check keeps out the toolbar of another running program. Returning FALSE ends the
// enumeration at the first match.
BOOL CALLBACK FindToolbarProc(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && GetDlgItem(window, kPlayPause) && GetDlgItem(window, kSeekBar)) {
    reinterpret_cast<FindData*>(param)->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindToolbar() {
  FindData data;
  // EnumWindows also returns FALSE when the callback stops it, so its result can't tell a match
  // from a failure. `found` can: it stays null when nothing matched.
  EnumWindows(FindToolbarProc, reinterpret_cast<LPARAM>(&data));
  return data.found;
}

SIZE WindowSize(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int ChildLeft(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // Passing 2 points converts both corners of the rectangle from screen to the parent's client
  // coordinates.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect.left;
}

std::string Text(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Queues one mouse event. `screen` counts only when `flags` has MOUSEEVENTF_ABSOLUTE; otherwise
// the event happens wherever the cursor is.
void SendMouse(DWORD flags, POINT screen = {}) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute coordinates run from 0 to 65535 across the primary screen.
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1) + 1;
    // On a screen 1080 pixels high, y 540 becomes MulDiv(540, 65535, 1079) + 1 = 32799. The added
    // 1 keeps rounding from landing on the pixel before.
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1) + 1;
  }
  // SendInput only puts the event in the input stream. Callers have to pump messages and check the
  // outcome before they rely on it.
  SendInput(1, &input, sizeof input);
}

// Counts the bitmaps the library loads while the toolbar paints itself, through hooks on
// Merrow.dll's imports of BeginPaint, EndPaint and LoadBitmapA.
struct PaintWatch {
  HWND toolbar = nullptr;
  int paints = 0;
  int loadsWhilePainting = 0;
  bool painting = false;
};
// The hook functions are plain callbacks with no context argument, so their state is global. While
// this is null they count nothing and just forward.
PaintWatch* paintWatch = nullptr;
// The hook functions use these pointers unchecked, so a test must set them after installing the
// hooks and before it pumps messages again.
test::ImportHook *beginPaintHook = nullptr, *endPaintHook = nullptr, *loadBitmapHook = nullptr;

HDC WINAPI WatchedBeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paintWatch && window == paintWatch->toolbar) {
    // Set before the real BeginPaint runs, because that call can itself send WM_ERASEBKGND; a
    // bitmap loaded there counts as loaded while painting.
    paintWatch->painting = true;
    ++paintWatch->paints;
  }
  return beginPaintHook->Original<decltype(&BeginPaint)>()(window, paint);
}

BOOL WINAPI WatchedEndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paintWatch && window == paintWatch->toolbar) paintWatch->painting = false;
  return endPaintHook->Original<decltype(&EndPaint)>()(window, paint);
}

HBITMAP WINAPI WatchedLoadBitmapA(HINSTANCE instance, LPCSTR name) {
  if (paintWatch && paintWatch->painting) ++paintWatch->loadsWhilePainting;
  return loadBitmapHook->Original<decltype(&LoadBitmapA)>()(instance, name);
}

// The texts Merrow.dll drew through DrawTextW; only the toolbar's thread, the test's, draws.
std::vector<std::wstring>* drawnTexts = nullptr;
test::ImportHook* drawTextHook = nullptr;

int WINAPI WatchedDrawTextW(HDC dc, LPCWSTR text, int length, RECT* area, UINT format) {
  // A negative length means the text ends at its null; otherwise exactly `length` characters are
  // recorded, as the text needn't be terminated there.
  if (drawnTexts && text) drawnTexts->emplace_back(text, length < 0 ? lstrlenW(text) : length);
  return drawTextHook->Original<decltype(&DrawTextW)>()(dc, text, length, area, format);
}

// Fixture for a toolbar in the test's own process. SetUp only clears stored state; a test calls
// Start itself, after preparing any settings file or pipe server the library should find.
class ToolbarTest : public test::LibrarySuite {
 protected:
  void SetUp() override {
    // Without these deletions, settings stored by an earlier test could change the start state.
    // Either may be absent already, so the results are ignored.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    DeleteFileA(test::AppSettingsPath().c_str());
  }
  // Brings up the library and its toolbar, and returns once the stop button agrees with bit 0x2 of
  // the state word: 0x3 (stopped) has the bit, so the button is disabled; 0x50 (playing) lacks it,
  // so it is enabled. It can run again after Finalize and a reset of the owner.
  void Start() {
    owner_.Reset(test::CreateHiddenOwner());
    ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
    toolbar_ = FindToolbar();
    ASSERT_TRUE(toolbar_);
    // Wait for the toolbar's own refresh of its buttons from the state word.
    ASSERT_TRUE(Pump([&] { return (IsWindowEnabled(Item(kStop)) != FALSE) == ((dll_.GetMenuState() & 0x2) == 0); }));
  }
  void TearDown() override {
    dll_.Finalize();
    owner_.Reset();  // the toolbar goes with its owner, as in the shell
    // The condition never holds, so this simply handles messages for 200 ms, letting leftovers of
    // the old toolbar drain before the next test searches for one.
    Pump([] { return false; }, 200);
  }
  template <typename Done>
  bool Pump(Done done, DWORD timeoutMs = 10000) {
    return test::PumpUntil(dll_, done, timeoutMs);
  }
  HWND Item(int id) const { return GetDlgItem(toolbar_, id); }
  // Posted, not sent: a click on quit opens a question box, and a sent click wouldn't return until
  // it was answered. The click takes effect at the next Pump.
  void Click(int id) { PostMessageA(Item(id), BM_CLICK, 0, 0); }
  bool Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Real mouse input, each step waited for by state: the press at `from` until `pressed`
  // holds; the move to `to` until `reached` holds (sent again while a late
  // pointer event under Xvfb puts the cursor back); the release at `to` until the toolbar
  // lets go of the mouse. Press and release carry their own point. False when the window
  // never reached the end of the drag.
  bool Drag(POINT from, POINT to, const std::function<bool()>& pressed, const std::function<bool()>& reached) {
    MoveMouse(from);
    // The press carries its own position, so it lands on `from` even if the cursor was put back
    // after MoveMouse.
    SendMouse(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, from);
    bool done = Pump(pressed);
    for (int attempt = 0; done && attempt < 5; ++attempt) {
      MoveMouse(to);
      // Each attempt waits up to a second for both the cursor and the window to arrive. A press
      // that never took hold skips the loop.
      if (Pump([&] { return CursorAt(to) && reached(); }, 1000)) break;
      // Attempts 0 to 3 leave `done` true so the loop goes on; a failed attempt 4 makes it false
      // and the drag is reported as failed.
      done = attempt < 4;
    }
    // Released even after a failed drag, or the button would stay down for the tests that follow.
    SendMouse(MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, to);
    // The wait stands before `&& done` so that it runs after a failed drag too.
    return Pump([] { return GetCapture() == nullptr; }) && done;
  }
  static bool CursorAt(POINT screen) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    return cursor.x == screen.x && cursor.y == screen.y;
  }
  void MoveMouse(POINT screen) {
    // Under Xvfb a late event of an earlier move can put the cursor back: send again
    // until it stays.
    const auto arrived = [&screen] { return CursorAt(screen); };
    for (int attempt = 0; attempt < 5 && !arrived(); ++attempt) {
      SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
      Pump(arrived, 500);
      // Gives a late event 30 ms to show up; the loop condition then looks again and resends if
      // the cursor was moved away.
      Pump([] { return false; }, 30);
    }
  }

  UniqueWindow owner_;
  // Set by Start. It is stale once the owner is reset, until Start runs again.
  HWND toolbar_ = nullptr;
};

// Walks the state word through stopped (0x3), playing (0x50) and paused (0x0). The waits check the
// word together with the buttons, because the buttons follow it only at the toolbar's next
// refresh.
TEST_F(ToolbarTest, PlayPauseAndStopFollowTheStateRules) {
  Start();
  EXPECT_FALSE(IsWindowEnabled(Item(kStop))) << "stop is disabled while stopped";
  EXPECT_TRUE(IsWindowEnabled(Item(kPlayPause)));
  EXPECT_FALSE(IsWindowVisible(Item(kSeekBar))) << "no seek bar for the desktop";
  EXPECT_FALSE(IsWindowVisible(Item(kPreview))) << "the preview appears with the first play";
  test::SaveScreenshot("toolbar-stopped", toolbar_);

  Click(kPlayPause);
  ASSERT_TRUE(Pump([&] { return dll_.GetMenuState() == 0x50 && Checked(kPlayPause) && IsWindowEnabled(Item(kStop)); }));
  EXPECT_TRUE(IsWindowVisible(Item(kPreview)));
  Pump([] { return false; }, 1500);  // let the preview show a few frames for the picture
  test::SaveScreenshot("toolbar-playing-desktop", toolbar_);
  test::SaveScreenshot("desktop-with-toolbar-playing");

  Click(kPlayPause);
  ASSERT_TRUE(Pump([&] { return dll_.GetMenuState() == 0x0 && !Checked(kPlayPause); })) << "pressing it while playing pauses";
  Click(kPlayPause);
  ASSERT_TRUE(Pump([&] { return dll_.GetMenuState() == 0x50; })) << "pressing it while paused plays";
  Click(kStop);
  ASSERT_TRUE(Pump([&] { return dll_.GetMenuState() == 0x3 && !IsWindowEnabled(Item(kStop)); }));
  EXPECT_FALSE(IsWindowVisible(Item(kPreview))) << "a stop hides the preview";
}

TEST_F(ToolbarTest, ContextMenuItemsFollowTheStateRules) {
  Start();
  // This is the test's own copy of the menu. Sending WM_INITMENUPOPUP with its submenus makes the
  // toolbar set their items, with no menu on screen to dismiss.
  HMENU menu = LoadMenuA(dll_.module, MAKEINTRESOURCEA(2016));
  ASSERT_TRUE(menu);
  HMENU tool = GetSubMenu(menu, 0);
  // Submenus are fetched by position, so a reordered menu resource breaks these lines. They belong
  // to `menu`, and DestroyMenu frees them with it.
  HMENU capture = GetSubMenu(tool, 1), view = GetSubMenu(tool, 4);
  ASSERT_TRUE(capture && view);
  EXPECT_EQ(GetMenuItemID(tool, 0), 3026u);
  EXPECT_EQ(GetMenuItemID(tool, 8), 3021u) << "quit last, after the separator, help and version";
  const auto state = [](HMENU m, UINT id) { return GetMenuState(m, id, MF_BYCOMMAND); };
  // Stopped: stop checked and greyed, play/pause enabled; the preview is shown.
  SendMessageA(toolbar_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(capture), 1);
  // The mask leaves just the two flags under test, and both must be set; comparing with 0 further
  // down demands that both are clear.
  EXPECT_EQ(state(capture, kStop) & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_GRAYED | MF_CHECKED));
  EXPECT_EQ(state(capture, kPlayPause) & (MF_GRAYED | MF_CHECKED), 0u);
  SendMessageA(toolbar_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 4);
  EXPECT_TRUE(state(view, kPreviewToggle) & MF_CHECKED);

  ASSERT_EQ(dll_.CaptureExecute(1), 1);
  SendMessageA(toolbar_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(capture), 1);
  EXPECT_EQ(state(capture, kStop) & (MF_GRAYED | MF_CHECKED), 0u) << "playing: stop usable";
  EXPECT_EQ(state(capture, kPlayPause) & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_CHECKED));
  DestroyMenu(menu);
}

TEST_F(ToolbarTest, MovieShowsTheSeekBarAndASeekMovesTheTime) {
  WriteMovieSetting(test::TestMediaPath("wide_silent.avi"));
  Start();
  ASSERT_TRUE(IsWindowVisible(Item(kSeekBar))) << "the seek bar is shown for a movie";
  ASSERT_TRUE(Pump([&] { return Text(Item(kTimeText)) == "00:00:00/00:00:10"; })) << Text(Item(kTimeText));
  Click(kPlayPause);
  ASSERT_TRUE(Pump([&] { return dll_.GetMenuState() == 0x50 && IsWindowEnabled(Item(kSeekBar)); }));
  Click(kPlayPause);  // pause, so the position stays where the seek puts it
  ASSERT_TRUE(Pump([&] { return dll_.GetMenuState() == 0x0; }));

  // TBM_SETPOS moves the thumb without notifying the parent, so the WM_HSCROLL a user's drag would
  // cause is sent by hand, with the position in its high word.
  SendMessageA(Item(kSeekBar), TBM_SETPOS, TRUE, 5000);
  SendMessageA(toolbar_, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 5000), reinterpret_cast<LPARAM>(Item(kSeekBar)));
  // The prefix keeps the time below ten seconds and the text comparison puts it at four or more,
  // which works because the digits have fixed width. So 00:00:04 to 00:00:09 pass.
  ASSERT_TRUE(Pump([&] { return Text(Item(kTimeText)).rfind("00:00:0", 0) == 0 && Text(Item(kTimeText)) >= "00:00:04"; }))
      << Text(Item(kTimeText));
  // The first eight characters are the position, as in "00:00:05"; the rest is the movie's length,
  // which a seek must not change.
  EXPECT_EQ(Text(Item(kTimeText)).substr(8), "/00:00:10");
  EXPECT_NEAR(SendMessageA(Item(kSeekBar), TBM_GETPOS, 0, 0), 5000, 600);
  test::SaveScreenshot("toolbar-movie-paused", toolbar_);
}

// The movie's file name is drawn whole beside the time: a name in the code page's own
// script, in a folder whose name ends in a Shift-JIS trail byte 0x5C (ソ, 表) on 932.
TEST_F(ToolbarTest, TheMoviesFileNameIsDrawnWhole) {
  // The names must be expressible in the machine's code page, since the settings file holds them
  // as bytes; hence one set for 932 and another for the rest.
  const bool japanese = GetACP() == 932;
  const std::wstring folder = japanese ? L"\u30bd\u8868" : L"Vid\u00e9os";
  const std::wstring name = japanese ? L"\u8868\u793a\u30bd.avi" : L"clip \u00fc\u00e9.avi";
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  wchar_t tempWide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, temp, -1, tempWide, MAX_PATH);
  // GetTempPathA returns a path ending in a backslash, so the folder name follows directly.
  const std::wstring movie = std::wstring(tempWide) + folder + L"\\" + name;
  CreateDirectoryW((std::wstring(tempWide) + folder).c_str(), nullptr);
  wchar_t source[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, test::TestMediaPath("wide_silent.avi").c_str(), -1, source, MAX_PATH);
  ASSERT_TRUE(CopyFileW(source, movie.c_str(), FALSE));
  // A double-byte code page such as 932 takes up to two bytes per character, so the buffer is
  // twice MAX_PATH.
  char bytes[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, movie.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
  WriteMovieSetting(bytes);
  Start();
  test::ImportHook hook(GetModuleHandleA("Merrow.dll"), "user32.dll", "DrawTextW",
                        reinterpret_cast<void*>(&WatchedDrawTextW));
  ASSERT_TRUE(hook.Installed()) << "the toolbar draws its texts with DrawTextW";
  drawTextHook = &hook;
  std::vector<std::wstring> drawn;
  drawnTexts = &drawn;
  InvalidateRect(toolbar_, nullptr, FALSE);
  // The comparison is with a whole recorded text, so a name cut short, split over two calls or
  // wrongly decoded doesn't match.
  const bool found = Pump([&] { return std::find(drawn.begin(), drawn.end(), name) != drawn.end(); });
  drawnTexts = nullptr;
  drawTextHook = nullptr;
  EXPECT_TRUE(found) << "the file name was drawn, " << drawn.size() << " texts drawn";
  test::SaveScreenshot("toolbar-movie-name", toolbar_);
}

TEST_F(ToolbarTest, PreviewToggleShrinksAndRestoresTheExactSize) {
  Start();
  // First a bigger toolbar, made by dragging its bottom-right corner.
  RECT rect = {};
  GetWindowRect(toolbar_, &rect);
  SetForegroundWindow(toolbar_);
  const SIZE bigger = {rect.right - rect.left + 100, rect.bottom - rect.top + 60};
  const auto captured = [&] { return GetCapture() == toolbar_; };
  // The drag starts 3 pixels inside the corner, and from right - 3 to right + 97 is the 100 pixels
  // that `bigger` expects; the height grows by 60 likewise. The toolbar holding the mouse capture
  // shows that the press started a resize.
  ASSERT_TRUE(Drag({rect.right - 3, rect.bottom - 3}, {rect.right + 97, rect.bottom + 57}, captured, [&] {
    const SIZE size = WindowSize(toolbar_);
    return size.cx == bigger.cx && size.cy == bigger.cy;
  })) << "edge dragging resizes the toolbar: " << WindowSize(toolbar_).cx;
  const SIZE big = WindowSize(toolbar_);
  EXPECT_EQ(big.cy, rect.bottom - rect.top + 60);

  RECT preview = {};
  GetWindowRect(Item(kPreview), &preview);
  // From here `preview.bottom` is measured in the toolbar's client area, and it is the height that
  // hiding the preview should remove: with a bottom of 200, a 360 high toolbar shrinks to 160.
  MapWindowPoints(nullptr, toolbar_, reinterpret_cast<POINT*>(&preview), 2);
  Click(kPreviewToggle);
  ASSERT_TRUE(Pump([&] { return WindowSize(toolbar_).cy != big.cy; }));
  const SIZE small = WindowSize(toolbar_);
  // `rect` still holds the start-up rectangle here; it is read afresh only after these checks.
  EXPECT_EQ(small.cx, rect.right - rect.left) << "back to the start-up width";
  EXPECT_EQ(small.cy, big.cy - preview.bottom);

  GetWindowRect(toolbar_, &rect);
  // With the preview hidden the press isn't expected to capture the mouse, so there is no state to
  // wait for. Drag still requires the cursor to reach its end point, which makes the unchanged
  // size meaningful.
  const auto anything = [] { return true; };
  EXPECT_TRUE(Drag({rect.right - 3, rect.bottom - 3}, {rect.right + 80, rect.bottom + 80}, anything, anything));
  EXPECT_EQ(WindowSize(toolbar_).cx, small.cx) << "no edge resizing while the preview is hidden";
  EXPECT_EQ(WindowSize(toolbar_).cy, small.cy);
  test::SaveScreenshot("toolbar-preview-hidden", toolbar_);

  Click(kPreviewToggle);
  ASSERT_TRUE(Pump([&] { return WindowSize(toolbar_).cy == big.cy; }));
  EXPECT_EQ(WindowSize(toolbar_).cx, big.cx);
}

TEST_F(ToolbarTest, ResizingTellsTheEngineTheNewPreviewRectangle) {
  Start();
  // Created after Start, so a call traced during start-up can't satisfy the check.
  test::TraceRecorder trace;
  RECT rect = {};
  GetWindowRect(toolbar_, &rect);
  // SetWindowPos delivers its size messages before it returns, so the trace and the preview's size
  // can be checked without pumping.
  SetWindowPos(toolbar_, nullptr, 0, 0, rect.right - rect.left + 40, rect.bottom - rect.top + 30,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(trace.Contains("Quenby_SetPreviewRect -> 1"));
  RECT client = {};
  GetClientRect(Item(kPreview), &client);
  RECT toolbarClient = {};
  GetClientRect(toolbar_, &toolbarClient);
  // The margins around the preview are fixed: a toolbar client area 400 wide leaves 400 - 31 = 369
  // for it, and 105 of the height goes to the rest.
  EXPECT_EQ(client.right, toolbarClient.right - 31);
  EXPECT_EQ(client.bottom, toolbarClient.bottom - 105);
}

TEST_F(ToolbarTest, NoSecondUpdateMessageIsQueued) {
  Start();
  // Let the toolbar's timers run while nobody takes its update message out of the queue.
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < 800) {
    // Two filter ranges, one below and one above kUpdateControls, dispatch everything else,
    // WM_TIMER included, and leave that message in the queue.
    while (PeekMessageA(&message, nullptr, 0, kUpdateControls - 1, PM_REMOVE) ||
           PeekMessageA(&message, nullptr, kUpdateControls + 1, 0xFFFFFFFF, PM_REMOVE)) {
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
  int queued = 0;
  while (PeekMessageA(&message, toolbar_, kUpdateControls, kUpdateControls, PM_REMOVE)) ++queued;
  // None would mean the timers never asked for an update; two or more would mean the toolbar posts
  // again while one is still pending.
  EXPECT_EQ(queued, 1);
}

TEST_F(ToolbarTest, PlacementIsRestoredAtTheNextStart) {
  Start();
  SetWindowPos(toolbar_, nullptr, 210, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT before = {};
  GetWindowRect(toolbar_, &before);
  // The same order as TearDown, so the first toolbar is gone before Start looks for the second.
  dll_.Finalize();
  owner_.Reset();
  Start();
  RECT after = {};
  GetWindowRect(toolbar_, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

// Receives the pipe server's requests and counts those with message 1245, the quit request. The
// count is atomic, so it can be read while a server thread adds to it.
class QuitRecorder : public QS_ISrvEventHandler {
 public:
  int OnRequestKind3(const void*, std::uint32_t, std::uint32_t message, std::uint32_t) override {
    if (message == 1245) ++quits;
    return 0;
  }
  std::atomic<int> quits{0};
};

// The name plate under the stop button (40 x 16 at x 89 of the client bottom) shows its
// lettering whole: its last columns, next to the button column at x 130, are bare plate.
TEST_F(ToolbarTest, TheNamePlateLetteringIsWholeAndClearOfTheButtonColumn) {
  Start();
  RECT client = {};
  GetClientRect(toolbar_, &client);
  const POINT plate = {client.left + 89, client.bottom - 16};
  HDC dc = GetDC(toolbar_);
  const auto at = [&](int x, int y) { return GetPixel(dc, plate.x + x, plate.y + y); };
  const auto inkInColumns = [&](int from, int to) {
    // The plate's top-left pixel is taken as the bare colour, so a plate not yet painted, all one
    // colour, counts as having no ink.
    const COLORREF bare = at(0, 0);
    for (int x = from; x <= to; ++x) {
      for (int y = 0; y < 16; ++y) {
        if (at(x, y) != bare) return true;
      }
    }
    return false;
  };
  const bool painted = Pump([&] { return inkInColumns(0, 39); });
  // Columns 34 to 39 are the last six of the plate's 40.
  const bool clear = !inkInColumns(34, 39);
  ReleaseDC(toolbar_, dc);
  EXPECT_TRUE(painted) << "the plate shows its lettering";
  EXPECT_TRUE(clear) << "the lettering runs into the plate's last columns, next to the button column";
  // A missing control gives -1, so the check fails with a clear value.
  EXPECT_EQ(GetDlgItem(toolbar_, 3020) ? ChildLeft(GetDlgItem(toolbar_, 3020)) : -1, 130) << "the button column";
  test::SaveScreenshot("toolbar-name-plate", toolbar_);
}

// The skin pieces are loaded once, at start: the paints that the 100 ms timer causes load
// no bitmap.
TEST_F(ToolbarTest, PaintingLoadsNoBitmaps) {
  Start();
  const HMODULE merrow = GetModuleHandleA("Merrow.dll");
  test::ImportHook begin(merrow, "user32.dll", "BeginPaint", reinterpret_cast<void*>(&WatchedBeginPaint));
  test::ImportHook end(merrow, "user32.dll", "EndPaint", reinterpret_cast<void*>(&WatchedEndPaint));
  test::ImportHook load(merrow, "user32.dll", "LoadBitmapA", reinterpret_cast<void*>(&WatchedLoadBitmapA));
  ASSERT_TRUE(begin.Installed() && end.Installed() && load.Installed());
  beginPaintHook = &begin;
  endPaintHook = &end;
  loadBitmapHook = &load;
  PaintWatch watch;
  watch.toolbar = toolbar_;
  // Set last, once `watch` knows its toolbar and the hook pointers are in place.
  paintWatch = &watch;
  // Five paints must have begun and the latest must have ended, so the count covers complete
  // paints.
  const bool painted = Pump([&] { return watch.paints >= 5 && !watch.painting; });
  // Cleared before the assertion, which can leave the test while `watch` is a local the hooks
  // would still point to.
  paintWatch = nullptr;
  ASSERT_TRUE(painted) << "the timer repaints the time text";
  EXPECT_EQ(watch.loadsWhilePainting, 0);
}

TEST_F(ToolbarTest, QuitAsksFirstAndSendsTheQuitRequestOnYes) {
  QuitRecorder recorder;
  QS_CPipeSrv server;
  // The server listens before the library starts, so the quit request has somewhere to go.
  ASSERT_TRUE(server.Start(halvik::pipe::kPipeBaseName, &recorder));
  Start();
  {
    // Answers the question with No. The inner scope ends this catcher before the one that answers
    // Yes is made.
    BoxCatcher catcher("Pavoluna", IDNO);
    Click(kQuit);
    Pump([&] { return false; }, 300);
    ASSERT_TRUE(catcher.Result().found);
  }
  // Gives a request sent by mistake time to arrive before the count is checked.
  Pump([] { return false; }, 300);
  EXPECT_EQ(recorder.quits, 0) << "No leaves everything running";
  EXPECT_EQ(dll_.IsShowToolBar(), 1);
  {
    BoxCatcher catcher("Pavoluna", IDYES, 20000, "toolbar-quit-question");
    Click(kQuit);
    ASSERT_TRUE(Pump([&] { return recorder.quits == 1; }));
    EXPECT_TRUE(catcher.Result().found);
  }
  server.Stop();
}

}  // namespace
}  // namespace halvik
