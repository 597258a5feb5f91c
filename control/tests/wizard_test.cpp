// The setup wizard and the capture selection driven as a user would: the dialog runs
// modally on the test thread (the shell's user-interface thread) while a second thread
// finds its pages, clicks their buttons, types paths and answers the message boxes.
// What the flows leave behind is read from the engine's state word and from the setting
// the library stores when it ends.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "control/core/tests/camera_client.h"
#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "control/tests/ui_driver.h"
#include "tests/support/box_catcher.h"
#include "tests/support/import_hook.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::BoxCatcher;

constexpr int kBack = 3001;
constexpr int kDesktop = 3003, kMovie = 3002, kFps10 = 3006, kFps30 = 3009, kWholeScreen = 3027, kAppList = 3013,
              kFileEdit = 3015;
constexpr int kRegion = 3011, kWindow = 3029, kMethodCaption = 3025, kToolbarPreview = 221;
constexpr char kBoxCaption[] = "Pavoluna";
constexpr char kInUseNote[] =
    "仮想カメラ\"Halvik VirtualCam\"を使用しているアプリケーションがあります。\n"
    "使用中のアプリケーションを終了しない場合\nカメラ解像度が有効にならない場合があります。\n\n"
    "可能であればアプリケーションを終了する事をおすすめします。";

// The colour of the target windows (picker_targets), unlike anything else on the desktop
// or the camera's no-signal tile (green 0x20, 0x90, 0x30).
constexpr int kTargetRed = 230, kTargetGreen = 120, kTargetBlue = 0;
bool IsTargetColour(int blue, int green, int red) {
  return std::abs(red - kTargetRed) <= 16 && std::abs(green - kTargetGreen) <= 16 && blue <= 16;
}
bool IsTargetColour(COLORREF colour) { return IsTargetColour(GetBValue(colour), GetGValue(colour), GetRValue(colour)); }
bool ShowsTarget(const test::CameraClient::Frame& f) {
  return IsTargetColour(f.centreBlue, f.centreGreen, f.centreRed);
}
bool IsNoSignalTile(const test::CameraClient::Frame& f) { return f.blue == 0x30 && f.green == 0x90 && f.red == 0x20; }

// Windows of another process in the target colour: "PickerFrame" and, below it, "PickerOther",
// each 300 x 200, placed clear of the wizard in the middle of the screen.
class TargetWindows {
 public:
  bool Start() {
    const std::string ready = test::UniqueTag("wizard-targets");
    if (!process_.Start("picker_targets.exe", ready + " 900 480 " + ColourArgument())) return false;
    if (!test::WaitForNamedEvent(ready, 20000)) return false;
    other_ = FindWindowA("HalvikPickerTarget", "PickerOther");
    return other_ != nullptr;
  }
  HWND Other() const { return other_; }
  RECT OtherRect() const {
    RECT rect{};
    GetWindowRect(other_, &rect);
    return rect;
  }

 private:
  static std::string ColourArgument() {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(RGB(kTargetRed, kTargetGreen, kTargetBlue)));
    return text;
  }
  test::ChildProcess process_;
  HWND other_ = nullptr;
};

// The user's still image: one colour, shown by the camera while capture is stopped.
void UseStillImage(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow\\Main Data", 0, nullptr, 0, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  const DWORD show = 1;
  RegSetValueExA(key, "CapBackImage Show", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&show), sizeof show);
  RegSetValueExA(key, "CapBackImage", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>(path.size() + 1));
  RegCloseKey(key);
}

// Real mouse input, in screen coordinates; a move is sent again until the cursor stays
// (under Xvfb a late event of an earlier move can put it back).
void SendMouse(DWORD flags, LONG x = 0, LONG y = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.dx = x;
  input.mi.dy = y;
  SendInput(1, &input, sizeof input);
}
void MouseMove(POINT to) {
  const LONG x = MulDiv(to.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1) + 1;
  const LONG y = MulDiv(to.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1) + 1;
  for (int attempt = 0; attempt < 5; ++attempt) {
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
    Sleep(100);
    POINT cursor{};
    GetCursorPos(&cursor);
    if (cursor.x == to.x && cursor.y == to.y) return;
  }
}
POINT Centre(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

COLORREF ScreenPixel(POINT at) {
  HDC dc = GetDC(nullptr);
  const COLORREF colour = GetPixel(dc, at.x, at.y);
  ReleaseDC(nullptr, dc);
  return colour;
}

void WriteSetting(const std::string& dst, const std::string& src) {
  const std::string path = test::AppSettingsPath();
  SHCreateDirectoryExA(nullptr, path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << "[DSTINFO]\r\nVer=1\r\n" << dst << "\r\n[ProfCapUser]\r\nProfComment=\r\nProfName=test\r\nVer=1\r\n\r\n"
      << "[SRCINFO]\r\nVer=1\r\n" << src << "\r\n";
}

void WriteDesktopSetting(int width, int height, int fps, RECT area = {}) {
  WriteSetting("Video_FrameRate=" + std::to_string(fps) + "\r\nVideo_Height=" + std::to_string(height) +
                   "\r\nVideo_Width=" + std::to_string(width) + "\r\n",
               "Type=2\r\n\r\n[SRCINFO_DESKTOP_RECT]\r\nleft=" + std::to_string(area.left) + "\r\ntop=" +
                   std::to_string(area.top) + "\r\nright=" + std::to_string(area.right) + "\r\nbottom=" +
                   std::to_string(area.bottom) + "\r\n");
}

void WriteMovieSetting(const std::string& movie) {
  WriteSetting("Video_FrameRate=30\r\nVideo_Height=480\r\nVideo_Width=640\r\n", "File=" + movie + "\r\nType=3\r\n");
}

// "Key=value" of the stored setting, empty when missing.
std::string StoredValue(const std::string& key) {
  for (const std::string& line : test::ReadLines(test::AppSettingsPath())) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

using test::FindWizard;
using test::WaitFor;

// The page shown now, told by a control only that page has.
struct PageMark {
  UINT page;
  int control;
};
constexpr PageMark kPageMarks[] = {{2002, kDesktop}, {2003, kFps10}, {2004, kWholeScreen}, {2005, kAppList},
                                   {2006, kFileEdit}};

HWND VisiblePage(HWND wizard, UINT* pageId) {
  for (HWND child = GetWindow(wizard, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    for (const PageMark& mark : kPageMarks) {
      if (GetDlgItem(child, mark.control)) {
        if (pageId) *pageId = mark.page;
        return child;
      }
    }
  }
  return nullptr;
}

UINT CurrentPage(HWND wizard) {
  UINT id = 0;
  VisiblePage(wizard, &id);
  return id;
}

// What a user does with the wizard, from the driving thread.
class WizardUser {
 public:
  bool Open() {
    return WaitFor([this] { return (wizard_ = FindWizard()) != nullptr && CurrentPage(wizard_) != 0; });
  }
  HWND Window() const { return wizard_; }
  UINT Page() const { return CurrentPage(wizard_); }
  bool WaitPage(UINT page) { return WaitFor([&] { return Page() == page; }); }
  HWND Control(int id) const { return GetDlgItem(VisiblePage(wizard_, nullptr), id); }
  void ClickChoice(int id) { PostMessageA(Control(id), BM_CLICK, 0, 0); }
  void Next() { PostMessageA(GetDlgItem(wizard_, IDOK), BM_CLICK, 0, 0); }
  void Back() { PostMessageA(GetDlgItem(wizard_, kBack), BM_CLICK, 0, 0); }
  void Close() { PostMessageA(GetDlgItem(wizard_, IDCANCEL), BM_CLICK, 0, 0); }
  void TypePath(const std::string& path) { SetWindowTextA(Control(kFileEdit), path.c_str()); }
  void Picture(const std::string& name) {
    RedrawWindow(wizard_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);  // let the animation and the skins reach the screen for the picture
    test::SaveScreenshot(name, wizard_);
  }
  // Next, with the box it raises caught and answered with OK; the box's text.
  // A missing box is a failure at once: the steps after it would act on the wrong page.
  std::string NextExpectingBox() {
    BoxCatcher box(kBoxCaption, IDOK, 60000);
    Next();
    const test::CaughtBox caught = box.Result();
    if (!caught.found) ADD_FAILURE() << "no box after Next on page " << Page();
    return caught.text;
  }
  // Selects the application row `row`; the width and height its size column shows.
  bool SelectApp(int row, int& width, int& height) {
    const HWND list = Control(kAppList);
    LVITEMA state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    if (!SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state))) return false;
    char text[128] = {};
    LVITEMA item{};
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const char* digits = text;
    while (*digits && (*digits < '0' || *digits > '9')) ++digits;
    return std::sscanf(digits, "%d%*[^0-9]%d", &width, &height) == 2;
  }
  int AppRows() const { return static_cast<int>(SendMessageA(Control(kAppList), LVM_GETITEMCOUNT, 0, 0)); }
  // From the first page along the desktop path to the method page, or the movie path to
  // the file page.
  bool GoToMethodPage() {
    Next();
    if (!WaitPage(2003)) return false;
    Next();
    return WaitPage(2004);
  }
  bool GoToFilePage() {
    ClickChoice(kMovie);
    Next();
    return WaitPage(2006);
  }
  // Next to the application page, the first preset, and "No" to the start question.
  bool FinishWithoutStarting() {
    Next();
    if (!WaitPage(2005)) return false;
    FinishWithFirstApp();
    BoxCatcher question(kBoxCaption, IDNO);
    return question.Result().found;
  }
  std::string MethodCaption() const {
    char text[512] = {};
    GetWindowTextA(Control(kMethodCaption), text, sizeof text);
    return text;
  }
  // The first preset row, then Next: the preset's note is answered and the wizard ends.
  void FinishWithFirstApp() {
    int width = 0, height = 0;
    SelectApp(0, width, height);
    NextExpectingBox();
    WaitFor([&] { return !IsWindow(wizard_); });
  }

 private:
  HWND wizard_ = nullptr;
};

std::string CodeLine(unsigned code) {
  char text[64];
  std::snprintf(text, sizeof text, "[Error Code=%x]", code);
  return text;
}

// After a failed step whatever is open would keep the flow waiting: until the flow has
// returned, answer every box (a question has no Close) and cancel the wizard.
void CloseEverything(const std::atomic<bool>& flowReturned) {
  test::SaveScreenshot("wizard-failed-step");
  const DWORD start = GetTickCount();
  while (!flowReturned && GetTickCount() - start < 120000) {
    if (const HWND box = test::FindOwnTopLevel("#32770", kBoxCaption)) {
      for (const WPARAM answer : {IDNO, IDOK}) PostMessageA(box, WM_COMMAND, answer, 0);
    }
    Sleep(500);
    if (const HWND wizard = FindWizard()) PostMessageA(wizard, WM_USER + 21, 2, 0);
    Sleep(500);
  }
}

// The region overlay of page 2004 once shown: a visible layered window of this process.
HWND WaitForOverlay() {
  HWND overlay = nullptr;
  WaitFor([&] {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == GetCurrentProcessId() && IsWindowVisible(w) && (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED)) {
        overlay = w;
        return true;
      }
    }
    return false;
  });
  return overlay;
}

// The middle of the toolbar's live preview, on the screen.
POINT PreviewCentre() {
  const HWND toolbar = test::FindToolbar();
  RECT rect{};
  if (toolbar) GetWindowRect(GetDlgItem(toolbar, kToolbarPreview), &rect);
  return Centre(rect);
}

// A drop of `files` (UTF-8) as the shell makes it: DROPFILES followed by the paths, each
// ended by a zero, and one more zero; wide or in the process's code page.
HDROP MakeDrop(const std::vector<std::string>& files, bool wide) {
  std::string list;
  for (const std::string& file : files) {
    if (wide) {
      wchar_t text[MAX_PATH] = {};
      const int length = MultiByteToWideChar(CP_UTF8, 0, file.c_str(), -1, text, MAX_PATH);
      list.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length) * sizeof(wchar_t));
    } else {
      list += test::Acp(file);
      list.push_back('\0');
    }
  }
  list.append(wide ? sizeof(wchar_t) : 1, '\0');
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
  if (!memory) return nullptr;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = {100, 100};
  drop->fWide = wide ? TRUE : FALSE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

using test::FileNameBox;
using test::WaitForFileDialog;

std::string WindowTextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// What Merrow.dll loads and makes while it paints, through hooks on its imports of
// BeginPaint, EndPaint, LoadBitmapA and CreateFontW. Only the flow's thread calls them.
struct PaintWatch {
  std::mutex lock;
  std::set<HWND> painted;  // every window painted so far
  int depth = 0;           // BeginPaint without its EndPaint yet
  int loadsWhilePainting = 0;
  int fontsWhilePainting = 0;

  bool Painted(HWND window) {
    std::lock_guard<std::mutex> hold(lock);
    return painted.count(window) != 0;
  }
  void Forget(HWND window) {
    std::lock_guard<std::mutex> hold(lock);
    painted.erase(window);
  }
};
PaintWatch* paintWatch = nullptr;
test::ImportHook *beginPaintHook = nullptr, *endPaintHook = nullptr, *loadBitmapHook = nullptr,
                 *createFontHook = nullptr;

HDC WINAPI WatchedBeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paintWatch) {
    std::lock_guard<std::mutex> hold(paintWatch->lock);
    paintWatch->painted.insert(window);
    ++paintWatch->depth;
  }
  return beginPaintHook->Original<decltype(&BeginPaint)>()(window, paint);
}

BOOL WINAPI WatchedEndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paintWatch) {
    std::lock_guard<std::mutex> hold(paintWatch->lock);
    --paintWatch->depth;
  }
  return endPaintHook->Original<decltype(&EndPaint)>()(window, paint);
}

HBITMAP WINAPI WatchedLoadBitmapA(HINSTANCE instance, LPCSTR name) {
  if (paintWatch) {
    std::lock_guard<std::mutex> hold(paintWatch->lock);
    if (paintWatch->depth > 0) ++paintWatch->loadsWhilePainting;
  }
  return loadBitmapHook->Original<decltype(&LoadBitmapA)>()(instance, name);
}

HFONT WINAPI WatchedCreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                DWORD underline, DWORD strikeOut, DWORD charset, DWORD precision, DWORD clip,
                                DWORD quality, DWORD pitch, LPCWSTR face) {
  if (paintWatch) {
    std::lock_guard<std::mutex> hold(paintWatch->lock);
    if (paintWatch->depth > 0) ++paintWatch->fontsWhilePainting;
  }
  return createFontHook->Original<decltype(&CreateFontW)>()(height, width, escapement, orientation, weight, italic,
                                                            underline, strikeOut, charset, precision, clip, quality,
                                                            pitch, face);
}

class WizardTest : public test::LibrarySuite {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    DeleteFileA(test::AppSettingsPath().c_str());
  }
  void Start() {
    owner_.Reset(test::CreateHiddenOwner());
    ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
  }
  // Runs `flow` (an export that opens a modal dialog) here while `user` drives it.
  int Run(const std::function<int()>& flow, const std::function<void(WizardUser&)>& user) {
    std::atomic<bool> flowReturned{false};
    std::thread driver([&user, &flowReturned] {
      WizardUser wizard;
      if (!wizard.Open()) {
        test::SaveScreenshot("wizard-did-not-open");
        ADD_FAILURE() << "the wizard did not open";
      } else {
        user(wizard);
      }
      // A flow still waiting after the last step waits for something no step will give.
      if (!testing::Test::HasFailure() && !WaitFor([&flowReturned] { return flowReturned.load(); })) {
        ADD_FAILURE() << "the flow did not return after the last step";
      }
      if (testing::Test::HasFailure()) CloseEverything(flowReturned);
    });
    const int result = flow();
    flowReturned = true;
    driver.join();
    return result;
  }
  int RunWizard(const std::function<void(WizardUser&)>& user) { return Run([] { return dll_.Wizrad(0); }, user); }
  // Ends the library, which stores the setting in force.
  void Finish() {
    dll_.Finalize();
    owner_.Reset();
    finished_ = true;
  }
  void TearDown() override {
    if (!finished_) Finish();
    test::PumpUntil(dll_, [] { return false; }, 200);
  }
  bool Pump(const std::function<bool()>& done) { return test::PumpUntil(dll_, done); }
  // The toolbar with its live preview, shown in the top left corner, clear of the wizard
  // and of the target windows.
  void ShowToolbar() {
    dll_.ShowToolBar(1);
    SetWindowPos(test::FindToolbar(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    test::PumpUntil(dll_, [] { return false; }, 300);
  }

  UniqueWindow owner_;
  bool finished_ = false;
};


TEST_F(WizardTest, DesktopPathCapturesAtTheChosenRateAndThePresetsSize) {
  WriteDesktopSetting(320, 240, 10);
  Start();
  int width = 0, height = 0;
  std::string note;
  bool asked = false;
  const int result = RunWizard([&](WizardUser& user) {
    ASSERT_EQ(user.Page(), 2002u);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(GetDlgItem(user.Window(), kBack)); })) << "no Back on the first page";
    RECT rect{};
    GetWindowRect(user.Window(), &rect);
    EXPECT_EQ(rect.right - rect.left, 698);
    EXPECT_EQ(rect.bottom - rect.top, 435);
    user.Picture("wizard-2002-mode");
    user.ClickChoice(kDesktop);
    user.Next();
    ASSERT_TRUE(user.WaitPage(2003));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(user.Window(), kBack)) != FALSE; }));
    user.Picture("wizard-2003-quality");
    user.ClickChoice(kFps30);
    user.Next();
    ASSERT_TRUE(user.WaitPage(2004));
    user.Picture("wizard-2004-method");
    user.Next();
    ASSERT_TRUE(user.WaitPage(2005));
    user.Picture("wizard-2005-application");
    user.Back();
    ASSERT_TRUE(user.WaitPage(2004)) << "Back from the application page of the desktop path";
    user.Next();
    ASSERT_TRUE(user.WaitPage(2005));
    ASSERT_GT(user.AppRows(), 2);
    ASSERT_TRUE(user.SelectApp(2, width, height));
    note = user.NextExpectingBox();
    // The start question comes once the wizard has gone.
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(user.Window()); }));
    BoxCatcher question(kBoxCaption, IDYES);
    asked = question.Result().found;
  });
  EXPECT_EQ(result, 1);
  EXPECT_NE(note.find("Halvik VirtualCam"), std::string::npos) << note;
  EXPECT_TRUE(asked) << "the start question";
  EXPECT_TRUE(Pump([] { return (dll_.GetCaptureState() & 0x4) != 0; })) << "capture plays after Yes";
  Finish();
  EXPECT_EQ(StoredValue("Video_FrameRate"), "30");
  EXPECT_EQ(StoredValue("Video_Width"), std::to_string(width));
  EXPECT_EQ(StoredValue("Video_Height"), std::to_string(height));
  EXPECT_EQ(StoredValue("Type"), "2");
}

TEST_F(WizardTest, MoviePathGoesThroughTheFilePageAndChecksTheFile) {
  Start();
  const std::string movie = test::TestMediaPath("wide_silent.avi");
  const std::string text = test::TempFilePath("wizard-not-a-movie.txt");
  std::ofstream(text) << "not a movie\n";
  const std::string missing = test::TempFilePath("wizard-missing.avi");
  DeleteFileA(missing.c_str());
  std::string notMovie, notThere, empty;
  const int result = RunWizard([&](WizardUser& user) {
    user.ClickChoice(kMovie);
    user.Next();
    ASSERT_TRUE(user.WaitPage(2006));
    user.TypePath(text);
    notMovie = user.NextExpectingBox();
    user.TypePath(missing);
    notThere = user.NextExpectingBox();
    user.TypePath("");
    empty = user.NextExpectingBox();
    EXPECT_EQ(user.Page(), 2006u) << "refused files keep the page";
    user.TypePath(movie);
    user.Picture("wizard-2006-file");
    user.Next();
    ASSERT_TRUE(user.WaitPage(2005));
    user.Back();
    ASSERT_TRUE(user.WaitPage(2006)) << "Back from the application page of the movie path";
    user.Back();
    ASSERT_TRUE(user.WaitPage(2002));
    user.Close();
  });
  EXPECT_EQ(result, 0);
  EXPECT_NE(notMovie.find(CodeLine(50003)), std::string::npos) << notMovie;
  EXPECT_NE(notThere.find(CodeLine(50002)), std::string::npos) << notThere;
  EXPECT_NE(empty.find(CodeLine(50001)), std::string::npos) << empty;
  DeleteFileA(text.c_str());
}

// The wizard's pictures and fonts are loaded once, when its window starts: painting its
// frame and every page, again and again, loads no bitmap and makes no font.
TEST_F(WizardTest, PaintingLoadsNoPicturesAndMakesNoFonts) {
  Start();
  const HMODULE merrow = GetModuleHandleA("Merrow.dll");
  test::ImportHook begin(merrow, "user32.dll", "BeginPaint", reinterpret_cast<void*>(&WatchedBeginPaint));
  test::ImportHook end(merrow, "user32.dll", "EndPaint", reinterpret_cast<void*>(&WatchedEndPaint));
  test::ImportHook load(merrow, "user32.dll", "LoadBitmapA", reinterpret_cast<void*>(&WatchedLoadBitmapA));
  test::ImportHook font(merrow, "gdi32.dll", "CreateFontW", reinterpret_cast<void*>(&WatchedCreateFontW));
  ASSERT_TRUE(begin.Installed() && end.Installed() && load.Installed() && font.Installed());
  beginPaintHook = &begin;
  endPaintHook = &end;
  loadBitmapHook = &load;
  createFontHook = &font;
  PaintWatch watch;
  paintWatch = &watch;
  int pagesPainted = 0;
  RunWizard([&](WizardUser& user) {
    // Each page, with each of its choices, is painted anew and waited for.
    auto repaint = [&](int choice) {
      if (choice) user.ClickChoice(choice);
      const HWND page = VisiblePage(user.Window(), nullptr);
      watch.Forget(page);
      watch.Forget(user.Window());
      RedrawWindow(user.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      if (WaitFor([&] { return watch.Painted(page) && watch.Painted(user.Window()); })) ++pagesPainted;
    };
    repaint(0);
    repaint(kMovie);
    repaint(kDesktop);
    user.Next();
    ASSERT_TRUE(user.WaitPage(2003));
    repaint(kFps30);
    user.Next();
    ASSERT_TRUE(user.WaitPage(2004));
    repaint(kWholeScreen);
    user.Next();
    ASSERT_TRUE(user.WaitPage(2005));
    repaint(0);
    user.Close();
  });
  paintWatch = nullptr;
  EXPECT_EQ(pagesPainted, 6) << "the frame and its page painted after each step";
  EXPECT_EQ(watch.loadsWhilePainting, 0);
  EXPECT_EQ(watch.fontsWhilePainting, 0);
}

TEST_F(WizardTest, CancellingKeepsTheSettingAndLeavesCaptureStopped) {
  WriteDesktopSetting(320, 240, 10);
  Start();
  const int result = RunWizard([&](WizardUser& user) {
    user.Next();
    ASSERT_TRUE(user.WaitPage(2003));
    user.ClickChoice(kFps30);
    user.Next();
    ASSERT_TRUE(user.WaitPage(2004));
    user.Next();
    ASSERT_TRUE(user.WaitPage(2005));
    user.Close();
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Pump([] { return (dll_.GetCaptureState() & 0x4) == 0; }));
  EXPECT_EQ(dll_.GetState() & 0x2, 0) << "the toolbar is enabled again";
  Finish();
  EXPECT_EQ(StoredValue("Video_FrameRate"), "10");
  EXPECT_EQ(StoredValue("Video_Width"), "320");
}

TEST_F(WizardTest, EmptyPresetFolderListsNothingAndNextAsksForARow) {
  // The presets beside the library are put aside and replaced by files that give no row.
  const std::string folder = test::SiblingPath("AppProfile"), aside = folder + ".aside";
  ASSERT_TRUE(MoveFileA(folder.c_str(), aside.c_str()));
  CreateDirectoryA(folder.c_str(), nullptr);
  std::ofstream(folder + "\\nameless.cpf") << "[DSTINFO]\r\nVer=1\r\nVideo_Width=320\r\nVideo_Height=240\r\n"
                                           << "[ProfCapApp]\r\nVer=1\r\nProfComment=x\r\n";
  std::ofstream(folder + "\\garbage.cpf") << "\x01\x02 not a profile";
  Start();
  std::string refusal;
  int rows = -1;
  RunWizard([&](WizardUser& user) {
    user.Next();
    ASSERT_TRUE(user.WaitPage(2003));
    user.Next();
    ASSERT_TRUE(user.WaitPage(2004));
    user.Next();
    ASSERT_TRUE(user.WaitPage(2005));
    rows = user.AppRows();
    refusal = user.NextExpectingBox();
    user.Close();
  });
  DeleteFileA((folder + "\\nameless.cpf").c_str());
  DeleteFileA((folder + "\\garbage.cpf").c_str());
  RemoveDirectoryA(folder.c_str());
  MoveFileA(aside.c_str(), folder.c_str());
  EXPECT_EQ(rows, 0);
  EXPECT_NE(refusal.find(CodeLine(80003)), std::string::npos) << refusal;
}

TEST_F(WizardTest, CaptureSelectionResumesPlayingWithTheNewMovie) {
  const std::string first = test::TestMediaPath("wide_silent.avi");
  WriteMovieSetting(first);
  Start();
  ASSERT_EQ(dll_.CaptureExecute(1), 1);
  ASSERT_TRUE(Pump([] { return (dll_.GetCaptureState() & 0x4) != 0; }));
  const std::string second = test::TestMediaPath("clip_sound.avi");
  std::string shown;
  bool backHidden = false;
  const int result = Run([] { return dll_.SelectCapMethod(); }, [&](WizardUser& user) {
    ASSERT_TRUE(user.WaitPage(2006));
    backHidden = WaitFor([&] { return !IsWindowVisible(GetDlgItem(user.Window(), kBack)); });
    char text[MAX_PATH] = {};
    GetWindowTextA(user.Control(kFileEdit), text, sizeof text);
    shown = text;
    user.Picture("capture-selection-2006");
    user.TypePath(second);
    user.Next();
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(backHidden);
  EXPECT_EQ(shown, first);
  EXPECT_TRUE(Pump([] { return (dll_.GetCaptureState() & 0x4) != 0; })) << "playing again";
  Finish();
  EXPECT_EQ(StoredValue("File"), second);
}

TEST_F(WizardTest, MethodPageShowsTheScreenAsWholeAndPreviewsTheRegion) {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  WriteDesktopSetting(320, 240, 10, RECT{0, 0, cx, cy});
  Start();
  char whole[256] = {};
  LoadStringA(dll_.module, 1013, whole, sizeof whole);
  std::string first, moved;
  bool overlayShown = false;
  RunWizard([&](WizardUser& user) {
    user.Next();
    ASSERT_TRUE(user.WaitPage(2003));
    user.Next();
    ASSERT_TRUE(user.WaitPage(2004));
    const auto caption = [&] {
      char text[256] = {};
      GetWindowTextA(user.Control(3025), text, sizeof text);
      return std::string(text);
    };
    EXPECT_TRUE(WaitFor([&] { return !caption().empty(); }));
    first = caption();
    user.ClickChoice(3011);
    const HWND overlay = WaitForOverlay();
    overlayShown = overlay != nullptr;
    if (overlay) {
      SetWindowPos(overlay, nullptr, 200, 150, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
      WaitFor([&] { return caption().find("(200, 150, 520, 390)") != std::string::npos; }, 5000);
      moved = caption();
      test::SaveScreenshot("wizard-2004-region-overlay");
    }
    user.Close();
  });
  EXPECT_EQ(first, whole) << "a region equal to the screen starts as the whole screen";
  EXPECT_TRUE(overlayShown);
  EXPECT_NE(moved.find("(200, 150, 520, 390)"), std::string::npos) << moved;
}


// While the wizard is open the engine previews the choice but sends the camera nothing: a
// client sees the camera fall back to its no-signal picture, never the previewed target.
// After OK and "Yes" the camera shows the chosen region. The client holding the camera
// makes the wizard open with the in-use note.
TEST_F(WizardTest, CameraGetsNothingWhileTheWizardRunsAndTheChoiceAfterYes) {
  TargetWindows targets;
  ASSERT_TRUE(targets.Start());
  UseStillImage(test::WriteStillImage("wizard_red.bmp", 0, 0, 255));
  WriteDesktopSetting(320, 240, 10);
  Start();
  ShowToolbar();
  test::CameraClient client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitForUniform(0, 0, 255)) << "stopped, the camera shows the still image";
  RECT region = targets.OtherRect();
  InflateRect(&region, -40, -40);
  char regionText[64];
  std::snprintf(regionText, sizeof regionText, "(%ld, %ld, %ld, %ld)", region.left, region.top, region.right,
                region.bottom);
  int frames = 0, targetFrames = 0;
  bool fellBack = false, previewed = false, asked = false;
  BoxCatcher note(kBoxCaption, IDOK);
  const int result = RunWizard([&](WizardUser& user) {
    ASSERT_TRUE(user.GoToMethodPage());
    user.ClickChoice(kRegion);
    const HWND overlay = WaitForOverlay();
    ASSERT_TRUE(overlay);
    SetWindowPos(overlay, nullptr, region.left, region.top, region.right - region.left, region.bottom - region.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return user.MethodCaption().find(regionText) != std::string::npos; }));
    // The overlay is part of what the preview shows; without a compositing window manager
    // (Xvfb) it is drawn opaque, so the preview is compared with the screen itself.
    previewed = WaitFor(
        [&] {
          const COLORREF shown = ScreenPixel(PreviewCentre()), screen = ScreenPixel(Centre(region));
          return std::abs(GetRValue(shown) - GetRValue(screen)) + std::abs(GetGValue(shown) - GetGValue(screen)) +
                     std::abs(GetBValue(shown) - GetBValue(screen)) <=
                 24;
        },
        10000);
    // Long enough for the camera to give up on its last frame (3 s without one).
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 6000) {
      const test::CameraClient::Frame f = client.Next();
      ++frames;
      if (ShowsTarget(f)) ++targetFrames;
      if (IsNoSignalTile(f)) fellBack = true;
    }
    test::SaveScreenshot("wizard-2004-region-preview-only");
    user.Next();
    ASSERT_TRUE(user.WaitPage(2005));
    user.FinishWithFirstApp();
    BoxCatcher question(kBoxCaption, IDYES);
    asked = question.Result().found;
  });
  EXPECT_EQ(note.Result().text, test::Acp(kInUseNote)) << "the in-use note comes before the wizard";
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(previewed) << "the toolbar preview shows the region";
  std::printf("camera during the wizard: %d frames, %d of them the target, no-signal picture %s\n", frames,
              targetFrames, fellBack ? "reached" : "not reached");
  EXPECT_GT(frames, 0);
  EXPECT_EQ(targetFrames, 0) << "nothing of the preview reaches the camera";
  EXPECT_TRUE(fellBack) << "the engine sends the camera no frames at all, not even the still image";
  ASSERT_TRUE(Pump([] { return (dll_.GetCaptureState() & 0x4) != 0; })) << "capture plays after Yes";
  bool shown = false;
  for (int i = 0; i < 60 && !shown; ++i) shown = ShowsTarget(client.Next());
  EXPECT_TRUE(shown) << "after Yes the camera shows the chosen region";
  client.Stop();
  Finish();
  EXPECT_EQ(StoredValue("left"), std::to_string(region.left));
  EXPECT_EQ(StoredValue("bottom"), std::to_string(region.bottom));
}

// Without a client holding the camera the wizard opens at once, without the note.
TEST_F(WizardTest, NoInUseNoteWhileNoClientHoldsTheCamera) {
  Start();
  bool boxWhileOpen = true;
  RunWizard([&](WizardUser& user) {
    boxWhileOpen = test::FindOwnTopLevel("#32770", kBoxCaption) != nullptr;
    user.Close();
  });
  EXPECT_FALSE(boxWhileOpen);
}

// The window method on page 2004 hides the wizard and runs the picker: the window under
// the cursor is previewed at once, the clicked one becomes the page's window and caption,
// and after Next and OK it is the stored source.
TEST_F(WizardTest, WindowPickerOnTheMethodPagePreviewsAndStoresTheClickedWindow) {
  TargetWindows targets;
  ASSERT_TRUE(targets.Start());
  WriteDesktopSetting(320, 240, 10);
  Start();
  ShowToolbar();
  MouseMove({1260, 20});
  bool hidden = false, shownAgain = false, previewedWhilePicking = false, previewedAfter = false;
  std::string whilePicking, picked;
  const int result = RunWizard([&](WizardUser& user) {
    ASSERT_TRUE(user.GoToMethodPage());
    // The page counts as hidden with the wizard while picking: its caption is kept at hand.
    const HWND caption = user.Control(kMethodCaption);
    user.ClickChoice(kWindow);
    hidden = WaitFor([&] { return !IsWindowVisible(user.Window()); });
    MouseMove(Centre(targets.OtherRect()));
    WaitFor([&] { return WindowTextOf(caption).find("PickerOther") != std::string::npos; });
    whilePicking = WindowTextOf(caption);
    previewedWhilePicking = WaitFor([] { return IsTargetColour(ScreenPixel(PreviewCentre())); }, 10000);
    test::SaveScreenshot("wizard-2004-picking-window");
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    shownAgain = WaitFor([&] { return IsWindowVisible(user.Window()) != FALSE; });
    picked = user.MethodCaption();
    previewedAfter = WaitFor([] { return IsTargetColour(ScreenPixel(PreviewCentre())); }, 10000);
    user.Picture("wizard-2004-window-picked");
    EXPECT_TRUE(user.FinishWithoutStarting());
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(hidden) << "the wizard is hidden while picking";
  EXPECT_TRUE(shownAgain);
  EXPECT_EQ(whilePicking, test::Acp("ウインドウ(PickerOther)をキャプチャします。"));
  EXPECT_EQ(picked, whilePicking);
  EXPECT_TRUE(previewedWhilePicking) << "the window under the cursor is previewed at once";
  EXPECT_TRUE(previewedAfter);
  Finish();
  char handle[32];
  std::snprintf(handle, sizeof handle, "%x", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(targets.Other())));
  EXPECT_EQ(StoredValue("Type"), "1");
  EXPECT_EQ(StoredValue("SRCINFO_WND_HANDLE"), handle);
}

// "..." on page 2006 opens the file dialog where the typed path points, with the movie
// filter; the file chosen there replaces the path, Cancel keeps it, and Next accepts it.
TEST_F(WizardTest, FilePageBrowseTakesTheFileChosenInTheDialog) {
  Start();
  const std::string first = test::TestMediaPath("clip_sound.avi"), chosen = test::TestMediaPath("wide_silent.avi");
  const std::string folder = first.substr(0, first.find_last_of('\\'));
  std::string nameShown, folderShown, afterOk, afterCancel;
  std::vector<std::string> filters, listed;
  const int result = RunWizard([&](WizardUser& user) {
    ASSERT_TRUE(user.GoToFilePage());
    user.TypePath(first);
    user.ClickChoice(3016);
    HWND files = WaitForFileDialog(user.Window());
    ASSERT_TRUE(files) << "the file dialog opened";
    ASSERT_TRUE(WaitFor([&] { return FileNameBox(files) != nullptr; }));
    nameShown = WindowTextOf(FileNameBox(files));
    // The dialog is a Unicode one: its CDM_ replies are UTF-16 whichever way they are asked.
    wchar_t path[MAX_PATH] = {};
    SendMessageW(files, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
    char bytes[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path, -1, bytes, sizeof bytes, nullptr, nullptr);
    folderShown = bytes;
    const HWND types = GetDlgItem(files, 0x470);
    for (int i = 0; i < static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0)); ++i) {
      char text[256] = {};
      SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      filters.emplace_back(text);
    }
    // What the dialog lists once it has filled its view: only the movie files of the folder.
    HWND view = nullptr;
    WaitFor([&] {
      view = FindWindowExA(FindWindowExA(files, nullptr, "SHELLDLL_DefView", nullptr), nullptr, "SysListView32", nullptr);
      return view && SendMessageA(view, LVM_GETITEMCOUNT, 0, 0) > 0;
    }, 10000);
    for (int i = 0; view && i < static_cast<int>(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0)); ++i) {
      char text[MAX_PATH] = {};
      LVITEMA item{};
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(view, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      listed.emplace_back(text);
    }
    RedrawWindow(files, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);  // the display server catches up; nothing is asserted on the picture
    test::SaveScreenshot("wizard-2006-browse", files);
    SendMessageA(FileNameBox(files), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    PostMessageA(files, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return WindowTextOf(user.Control(kFileEdit)) == chosen; });
    afterOk = WindowTextOf(user.Control(kFileEdit));

    user.ClickChoice(3016);
    files = WaitForFileDialog(user.Window());
    ASSERT_TRUE(files);
    PostMessageA(files, WM_COMMAND, IDCANCEL, 0);
    WaitFor([&] { return !IsWindow(files); });
    afterCancel = WindowTextOf(user.Control(kFileEdit));
    EXPECT_TRUE(user.FinishWithoutStarting());
  });
  EXPECT_EQ(result, 1);
  EXPECT_NE(nameShown.find("clip_sound.avi"), std::string::npos) << nameShown;
  EXPECT_EQ(lstrcmpiA(folderShown.c_str(), folder.c_str()), 0) << folderShown << " for " << folder;
  const std::vector<std::string> expected = {test::Acp("ムービーファイル(*.avi;*.mpg;*.wmv)"),
                                             test::Acp("すべてのファイル(*.*)")};
  EXPECT_EQ(filters, expected);
  std::string all;
  for (const std::string& name : listed) all += name + " ";
  std::printf("the file dialog lists: %s\n", all.c_str());
  EXPECT_NE(all.find("clip_sound"), std::string::npos) << all;
  EXPECT_NE(all.find("clip.mpg"), std::string::npos) << all;
  EXPECT_NE(all.find("clip.wmv"), std::string::npos) << all;
  EXPECT_EQ(all.find("tone"), std::string::npos) << "a sound file is not a movie: " << all;
  EXPECT_EQ(afterOk, chosen);
  EXPECT_EQ(afterCancel, chosen) << "Cancel keeps the path";
  Finish();
  EXPECT_EQ(StoredValue("File"), chosen);
  EXPECT_EQ(StoredValue("Type"), "3");
}

// A file dropped on page 2006 (the first of several) replaces the path, whether the drop
// carries wide or code-page paths; a Japanese file name survives the trip to the setting.
TEST_F(WizardTest, FilePageTakesTheFirstDroppedFile) {
  const std::string movie = test::TestMediaPath("wide_silent.avi");
  const std::string japanese = test::TempFilePath("ドロップした動画.avi");
  {
    wchar_t from[MAX_PATH] = {}, to[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, movie.c_str(), -1, from, MAX_PATH);
    MultiByteToWideChar(CP_UTF8, 0, japanese.c_str(), -1, to, MAX_PATH);
    ASSERT_TRUE(CopyFileW(from, to, FALSE));
  }
  struct Case {
    const char* what;
    bool wide;
    std::vector<std::string> files;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"one code-page path", false, {movie}, movie},
      {"two wide paths, Japanese first", true, {japanese, movie}, test::Acp(japanese)},
  };
  Start();
  std::vector<std::string> shown;
  bool accepts = false;
  const int result = RunWizard([&](WizardUser& user) {
    ASSERT_TRUE(user.GoToFilePage());
    const HWND page = VisiblePage(user.Window(), nullptr);
    accepts = (GetWindowLongA(page, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    for (const Case& c : cases) {
      user.TypePath("");
      PostMessageA(page, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.files, c.wide)), 0);
      WaitFor([&] { return !WindowTextOf(user.Control(kFileEdit)).empty(); });
      shown.push_back(WindowTextOf(user.Control(kFileEdit)));
    }
    user.Picture("wizard-2006-dropped");
    EXPECT_TRUE(user.FinishWithoutStarting());
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(accepts) << "the page accepts dropped files";
  ASSERT_EQ(shown.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(shown[i], cases[i].shown) << cases[i].what;
  Finish();
  EXPECT_EQ(StoredValue("File"), test::Acp(japanese));
  wchar_t wide[MAX_PATH] = {};
  MultiByteToWideChar(CP_UTF8, 0, japanese.c_str(), -1, wide, MAX_PATH);
  DeleteFileW(wide);
}

}  // namespace
}  // namespace halvik
