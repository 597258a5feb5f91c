// The setup wizard and the capture selection driven as a user would: the dialog runs
// modally on the test thread (the shell's user-interface thread) while a second thread
// finds its pages, clicks their buttons, types paths and answers the message boxes.
// What the flows leave behind is read from the engine's state word and from the setting
// the library stores when it ends.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "tests/support/box_catcher.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::BoxCatcher;

constexpr int kBack = 3001, kCross = 3054, kHost = 3000;
constexpr int kDesktop = 3003, kMovie = 3002, kFps10 = 3006, kFps30 = 3009, kWholeScreen = 3027, kAppList = 3013,
              kFileEdit = 3015;
constexpr char kBoxCaption[] = "Pavoluna";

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

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

BOOL CALLBACK FindWizardProc(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window) && GetDlgItem(window, kHost) &&
      GetDlgItem(window, kCross)) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindWizard() {
  HWND found = nullptr;
  EnumWindows(FindWizardProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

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
  std::string NextExpectingBox() {
    BoxCatcher box(kBoxCaption, IDOK);
    Next();
    return box.Result().text;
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

 private:
  HWND wizard_ = nullptr;
};

std::string CodeLine(unsigned code) {
  char text[64];
  std::snprintf(text, sizeof text, "[Error Code=%x]", code);
  return text;
}

// After a failed step whatever is open would keep the flow waiting: close the boxes,
// then the wizard.
void CloseEverything() {
  test::SaveScreenshot("wizard-failed-step");
  for (int round = 0; round < 3; ++round) {
    PostMessageA(test::FindOwnTopLevel("#32770", kBoxCaption), WM_CLOSE, 0, 0);
    Sleep(500);
    if (const HWND wizard = FindWizard()) PostMessageA(wizard, WM_USER + 21, 2, 0);
    Sleep(500);
  }
}

class WizardTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s \"" + test::SiblingPath("Pellam.ax") + "\""), 0);
    ASSERT_TRUE(dll_.Load());
  }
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
    std::thread driver([&user] {
      WizardUser wizard;
      if (!wizard.Open()) {
        test::SaveScreenshot("wizard-did-not-open");
        ADD_FAILURE() << "the wizard did not open";
      } else {
        user(wizard);
      }
      if (testing::Test::HasFailure()) CloseEverything();
    });
    const int result = flow();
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

  static test::MerrowDll dll_;
  UniqueWindow owner_;
  bool finished_ = false;
};

test::MerrowDll WizardTest::dll_;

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
    HWND overlay = nullptr;
    overlayShown = WaitFor([&] {
      overlay = nullptr;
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

}  // namespace
}  // namespace halvik
