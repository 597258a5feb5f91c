// The settings and version dialogs driven as a user would, through Merrow.dll's exports
// and the toolbar, with the real engine, sender and camera behind them. A modal dialog
// blocks the thread that opens it, so a driver thread works it: it finds the dialog,
// reads and sets its controls, presses its buttons and waits for the dialog's own state.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control/core/tests/camera_client.h"
#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "control/tests/ui_driver.h"
#include "tests/support/box_catcher.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik {
namespace {

constexpr int kTabs = 3018, kResolutions = 3039, kFrameRates = 3033, kInUseText = 3053, kStartWizard = 3043,
              kShowImage = 3047, kImagePath = 3045, kBrowse = 3046, kProductLine = 3019;
constexpr int kToolbarSettings = 3019, kToolbarVersion = 3050, kToolbarSeekBar = 3023;
const wchar_t kSettingsCaption[] = L"設定";
const wchar_t kVersionCaption[] = L"バージョン情報";
const wchar_t kInUseWarning[] =
    L"仮想カメラ\"Halvik VirtualCam\"を使用しているアプリケーションがあります。\n"
    L"使用中のアプリケーションを終了しない場合\nカメラ解像度が有効にならない場合があります。\n\n"
    L"可能であればアプリケーションを終了する事をおすすめします。";
const char kLibraryKey[] = "Software\\Halvik\\Merrow";
using test::Control;
using test::kMainDataKey;

// The stored setting the library starts with: the whole desktop at this size and rate.
void WriteDesktopSetting(int width, int height, int fps) {
  test::WriteWholeFile(test::AppSettingsPath(), "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=" + std::to_string(fps) +
                                   "\r\nVideo_Height=" + std::to_string(height) +
                                   "\r\nVideo_Width=" + std::to_string(width) +
                                   "\r\n\r\n[ProfCapUser]\r\nProfComment=\r\nProfName=desk\r\nVer=1\r\n\r\n"
                                   "[SRCINFO]\r\nType=2\r\nVer=1\r\n\r\n"
                                   "[SRCINFO_DESKTOP_RECT]\r\nbottom=480\r\nleft=0\r\nright=640\r\ntop=0\r\n\r\n");
}

std::string SettingValue(const std::string& text, const std::string& key) {
  const size_t at = text.find("\r\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 3;
  return text.substr(start, text.find("\r\n", start) - start);
}

int RegInt(const char* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, kMainDataKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<int>(value);
}

// One of the format values the sender announces to the camera.
int CameraInt(const char* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, kCameraSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<int>(value);
}

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

std::wstring ComboEntry(HWND combo, int index) {
  wchar_t text[256] = {};
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) { return test::WaitFor(done, timeoutMs); }
using test::Control;
using test::FindDialog;
void Picture(const std::string& name, HWND dialog) { test::PictureOfDialog(name, dialog); }

int ComboSelection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

BOOL CALLBACK FindToolbarProc(HWND window, LPARAM param) {
  if (!GetDlgItem(window, kToolbarSeekBar)) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

// The playback toolbar, a window of this thread.
HWND ThreadToolbar() {
  HWND toolbar = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindToolbarProc, reinterpret_cast<LPARAM>(&toolbar));
  return toolbar;
}

// Selects a tab as a click on it does: the control moves its selection and tells its owner.
void SelectTab(HWND dialog, int index) { SendMessageW(Control(dialog, kTabs), TCM_SETCURFOCUS, index, 0); }

void Press(HWND dialog, int id) { PostMessageW(Control(dialog, id), BM_CLICK, 0, 0); }

std::string ExpectedProductLine() {
  const std::string dll = test::SiblingPath("Merrow.dll");
  DWORD ignored = 0;
  std::vector<char> block(GetFileVersionInfoSizeA(dll.c_str(), &ignored));
  if (block.empty() || !GetFileVersionInfoA(dll.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) return "";
  WORD* translation = nullptr;
  UINT size = 0;
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size)) {
    return "";
  }
  char query[64] = {};
  wsprintfA(query, "\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0], translation[1]);
  char* value = nullptr;
  if (!VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&value), &size)) return "";
  std::string version = value;
  std::replace(version.begin(), version.end(), ',', '.');
  return "Pavoluna Version " + version;
}

class SettingsTest : public test::LibrarySuite {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, kLibraryKey);
    DeleteFileA(test::AppSettingsPath().c_str());
  }
  void Start() {
    owner_.Reset(test::CreateHiddenOwner());
    ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
  }
  void TearDown() override {
    if (owner_) {
      dll_.Finalize();
      owner_.Reset();
    }
  }
  // Opens a dialog with `open` on this thread while `drive` works it from another; the
  // driver's last act must close it (a dialog left open is cancelled).
  template <typename Open>
  int WithDialog(const wchar_t* caption, Open open, const std::function<void(HWND)>& drive) {
    std::thread driver([&] {
      const HWND dialog = FindDialog(caption);
      EXPECT_TRUE(dialog) << "the dialog did not open";
      if (!dialog) return;
      drive(dialog);
      if (!WaitUntil([&] { return !IsWindow(dialog); }, 5000)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const int result = open();
    driver.join();
    return result;
  }
  int Settings(const std::function<void(HWND)>& drive) {
    return WithDialog(kSettingsCaption, [&] { return dll_.SetParam(0, &ignored_); }, drive);
  }
  // The setting stored at the end, which is the one the engine last took.
  std::string FinalSetting() {
    dll_.Finalize();
    owner_.Reset();
    return test::ReadWholeFile(test::AppSettingsPath());
  }

  UniqueWindow owner_;
  int ignored_ = 0;
};

TEST_F(SettingsTest, SetParamBeforeInitialisationShowsError10002) {
  test::BoxCatcher catcher("Pavoluna", IDOK);
  EXPECT_EQ(dll_.SetParam(0, &ignored_), 0);
  EXPECT_TRUE(catcher.Result().found);
}

// A size and rate that the lists do not hold (an application preset may set them) are shown
// as one more entry after each list and selected; OK after a change on the other page only
// keeps them.
TEST_F(SettingsTest, ListsKeepTheirOrderAndUnlistedValuesAreShownAfterThemAndKept) {
  WriteDesktopSetting(100, 100, 7);
  Start();
  std::vector<std::wstring> sizes, rates;
  int sizeSelected = -1, rateSelected = -1;
  EXPECT_EQ(Settings([&](HWND dialog) {
              const HWND sizeList = Control(dialog, kResolutions), rateList = Control(dialog, kFrameRates);
              for (int i = 0; i < SendMessageW(sizeList, CB_GETCOUNT, 0, 0); ++i) sizes.push_back(ComboEntry(sizeList, i));
              for (int i = 0; i < SendMessageW(rateList, CB_GETCOUNT, 0, 0); ++i) rates.push_back(ComboEntry(rateList, i));
              sizeSelected = ComboSelection(sizeList);
              rateSelected = ComboSelection(rateList);
              Picture("settings_unlisted_size", dialog);
              SelectTab(dialog, 1);
              WaitUntil([&] { return IsWindowVisible(Control(dialog, kStartWizard)) != FALSE; });
              Press(dialog, kStartWizard);  // the only change: the wizard no longer runs at start
              WaitUntil([&] { return SendMessageW(Control(dialog, kStartWizard), BM_GETCHECK, 0, 0) == BST_UNCHECKED; });
              Press(dialog, IDOK);
            }),
            1);
  const std::vector<std::wstring> expectedSizes = {
      L"幅(80)×高さ(60)",   L"幅(160)×高さ(120)", L"幅(240)×高さ(180)", L"幅(320)×高さ(240)", L"幅(400)×高さ(300)",
      L"幅(480)×高さ(360)", L"幅(640)×高さ(480)", L"幅(560)×高さ(420)", L"幅(720)×高さ(480)",
      L"幅(1280)×高さ(720)", L"幅(1920)×高さ(1080)", L"幅(100)×高さ(100)"};
  const std::vector<std::wstring> expectedRates = {L"1 fps",  L"10 fps", L"15 fps", L"24 fps",
                                                   L"30 fps", L"60 fps", L"7 fps"};
  EXPECT_EQ(sizes, expectedSizes);
  EXPECT_EQ(rates, expectedRates);
  EXPECT_EQ(sizeSelected, static_cast<int>(expectedSizes.size()) - 1);
  EXPECT_EQ(rateSelected, static_cast<int>(expectedRates.size()) - 1);
  EXPECT_EQ(RegInt("StartExecWizard"), 0) << "the other page was applied";
  const std::string stored = FinalSetting();
  EXPECT_EQ(SettingValue(stored, "Video_Width"), "100");
  EXPECT_EQ(SettingValue(stored, "Video_Height"), "100");
  EXPECT_EQ(SettingValue(stored, "Video_FrameRate"), "7");
}

TEST_F(SettingsTest, OkAppliesTheChosenSizeAndRateAndCancelDoesNot) {
  struct Case {
    int sizeIndex, rateIndex;
    bool ok;
    const char *width, *height, *fps;
  };
  const Case cases[] = {
      {7, 4, true, "560", "420", "30"},   // 560 x 420 is the entry after 640 x 480
      {6, 2, true, "640", "480", "15"},
      {9, 4, true, "1280", "720", "30"},  // the HD sizes follow the nine older entries
      {10, 4, true, "1920", "1080", "30"},
      {8, 5, false, "320", "240", "24"},  // cancelled: the stored setting stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeIndex);
    WriteDesktopSetting(320, 240, 24);
    Start();
    int selectedAtStart = -1;
    Settings([&](HWND dialog) {
      selectedAtStart = ComboSelection(Control(dialog, kResolutions));
      SendMessageW(Control(dialog, kResolutions), CB_SETCURSEL, c.sizeIndex, 0);
      SendMessageW(Control(dialog, kFrameRates), CB_SETCURSEL, c.rateIndex, 0);
      if (c.sizeIndex == 7) Picture("settings_output_tab", dialog);
      Press(dialog, c.ok ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(selectedAtStart, 3) << "320 x 240 is entry 3";
    if (c.ok) {
      // The engine takes the new size on its own threads and announces it to the camera,
      // where a new rate also restarts its worker: a client that opens while that settles
      // may be given the old size. Wait until the announced size has held for a second.
      DWORD heldSince = GetTickCount();
      EXPECT_TRUE(WaitUntil(
          [&] {
            const bool announced = std::to_string(CameraInt(kValueWidth)) == c.width &&
                                   std::to_string(CameraInt(kValueHeight)) == c.height;
            if (!announced) heldSince = GetTickCount();
            return announced && GetTickCount() - heldSince >= 1000;
          },
          15000))
          << "the camera was never told the new size for long";
      // What the camera delivers to a client that opens it now.
      test::CameraClient client;
      ASSERT_TRUE(client.Start());
      const test::CameraClient::Frame frame = client.Next();
      EXPECT_EQ(std::to_string(frame.width), c.width) << "announced now: " << CameraInt(kValueWidth) << " x " << CameraInt(kValueHeight);
      EXPECT_EQ(std::to_string(frame.height), c.height);
      client.Stop();
    }
    const std::string stored = FinalSetting();
    EXPECT_EQ(SettingValue(stored, "Video_Width"), c.width);
    EXPECT_EQ(SettingValue(stored, "Video_Height"), c.height);
    EXPECT_EQ(SettingValue(stored, "Video_FrameRate"), c.fps);
  }
}

TEST_F(SettingsTest, UncheckingTheImageKeepsTheUsersPathButSendsTheLibrarysImage) {
  const std::string mine = test::WriteStillImage("settings_red.bmp", 0, 0, 255);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kMainDataKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
  const DWORD show = 1, wizard = 0;
  RegSetValueExA(key, "CapBackImage Show", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&show), sizeof show);
  RegSetValueExA(key, "StartExecWizard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wizard), sizeof wizard);
  RegSetValueExA(key, "CapBackImage", 0, REG_SZ, reinterpret_cast<const BYTE*>(mine.c_str()),
                 static_cast<DWORD>(mine.size() + 1));
  RegCloseKey(key);
  WriteDesktopSetting(320, 240, 15);
  Start();
  test::CameraClient client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitForUniform(0, 0, 255)) << "stopped, the camera shows the user's image";

  bool checkedAtStart = false, wizardAtStart = true, editEnabledAtStart = false, editDisabledAfter = false;
  std::wstring pathShown;
  Settings([&](HWND dialog) {
    SelectTab(dialog, 1);
    const HWND box = Control(dialog, kShowImage);
    WaitUntil([&] { return IsWindowVisible(box) != FALSE; });
    checkedAtStart = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    wizardAtStart = SendMessageW(Control(dialog, kStartWizard), BM_GETCHECK, 0, 0) == BST_CHECKED;
    editEnabledAtStart = IsWindowEnabled(Control(dialog, kImagePath)) && IsWindowEnabled(Control(dialog, kBrowse));
    pathShown = TextOf(Control(dialog, kImagePath));
    Picture("settings_other_tab", dialog);
    Press(dialog, kShowImage);
    editDisabledAfter = WaitUntil([&] {
      return !IsWindowEnabled(Control(dialog, kImagePath)) && !IsWindowEnabled(Control(dialog, kBrowse));
    });
    Press(dialog, kStartWizard);
    Press(dialog, IDOK);
  });
  EXPECT_TRUE(checkedAtStart);
  EXPECT_FALSE(wizardAtStart);
  EXPECT_TRUE(editEnabledAtStart);
  EXPECT_TRUE(editDisabledAfter);
  EXPECT_EQ(std::string(pathShown.begin(), pathShown.end()), mine);
  EXPECT_EQ(RegInt("CapBackImage Show"), 0);
  EXPECT_EQ(RegInt("StartExecWizard"), 1);
  EXPECT_EQ(test::MainDataString("CapBackImage"), mine) << "the user's path is kept for later";
  EXPECT_EQ(dll_.GetState() & 0x1, 1);
  // The delivered picture is drawn, not one colour: the camera leaves the user's red.
  bool left = false;
  for (int i = 0; i < 40 && !left; ++i) {
    const test::CameraClient::Frame f = client.Next();
    left = f.width > 0 && !f.uniform;
  }
  EXPECT_TRUE(left) << "the library's own still image is sent";
  client.Stop();
}

// "..." picks another image with the file dialog; OK sends it while the box is checked.
TEST_F(SettingsTest, BrowsingPicksTheImageThatIsSent) {
  const std::string red = test::WriteStillImage("settings_red.bmp", 0, 0, 255);
  const std::string blue = test::WriteStillImage("settings_blue.bmp", 255, 0, 0);
  ASSERT_TRUE(test::WriteStillImageSetting(red));
  Start();
  std::wstring picked;
  Settings([&](HWND dialog) {
    SelectTab(dialog, 1);
    Press(dialog, kBrowse);
    HWND files = nullptr;
    WaitUntil([&] {
      files = FindWindowExW(nullptr, nullptr, L"#32770", nullptr);
      while (files && (files == dialog || !IsWindowVisible(files))) files = FindWindowExW(nullptr, files, L"#32770", nullptr);
      return files && Control(files, IDOK);
    });
    ASSERT_TRUE(files) << "the file dialog opened";
    const std::wstring path(blue.begin(), blue.end());
    // The file name box: a combo box (cmb13) in the explorer-style dialog, an edit (edt1) otherwise.
    HWND name = nullptr;
    WaitUntil([&] { return (name = Control(files, 0x47c) ? Control(files, 0x47c) : Control(files, 0x480)) != nullptr; });
    Picture("settings_browse", files);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(files, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return TextOf(Control(dialog, kImagePath)) == path; });
    picked = TextOf(Control(dialog, kImagePath));
    Press(dialog, IDOK);
  });
  EXPECT_EQ(std::string(picked.begin(), picked.end()), blue);
  EXPECT_EQ(test::MainDataString("CapBackImage"), blue);
  EXPECT_EQ(RegInt("CapBackImage Show"), 1);
  test::CameraClient client;
  ASSERT_TRUE(client.Start());
  EXPECT_TRUE(client.WaitForUniform(255, 0, 0)) << "the picked image is sent";
  client.Stop();
}

TEST_F(SettingsTest, InUseWarningFollowsAClientOpeningAndClosingTheCamera) {
  Start();
  std::wstring before, during, after;
  DWORD shownAfterMs = 0, clearedAfterMs = 0;
  Settings([&](HWND dialog) {
    const HWND warning = Control(dialog, kInUseText);
    before = TextOf(warning);
    test::CameraClient client;
    ASSERT_TRUE(client.Start());
    DWORD start = GetTickCount();
    WaitUntil([&] { return !TextOf(warning).empty(); });
    shownAfterMs = GetTickCount() - start;
    during = TextOf(warning);
    Picture("settings_output_in_use", dialog);
    client.Stop();
    start = GetTickCount();
    WaitUntil([&] { return TextOf(warning).empty(); });
    clearedAfterMs = GetTickCount() - start;
    after = TextOf(warning);
    Press(dialog, IDCANCEL);
  });
  std::printf("in-use warning: shown %lu ms after the client ran, cleared %lu ms after it ended\n",
              static_cast<unsigned long>(shownAfterMs), static_cast<unsigned long>(clearedAfterMs));
  EXPECT_EQ(before, L"");
  EXPECT_EQ(during, kInUseWarning);
  EXPECT_EQ(after, L"");
}

TEST_F(SettingsTest, VersionDialogShowsTheLibrarysProductVersion) {
  std::wstring line;
  // No initialisation needed.
  EXPECT_EQ(WithDialog(kVersionCaption, [&] { return dll_.VerInfo(); },
                       [&](HWND dialog) {
                         line = TextOf(Control(dialog, kProductLine));
                         Picture("version_dialog", dialog);
                         Press(dialog, IDOK);
                       }),
            1);
  const std::string expected = ExpectedProductLine();
  EXPECT_NE(expected, "Pavoluna Version ");
  EXPECT_EQ(std::string(line.begin(), line.end()), expected);
}

// The toolbar's settings button and its menu's version item open the dialogs, and the
// toolbar is disabled (state bit 0x2) while one is open.
TEST_F(SettingsTest, ToolbarOpensBothDialogs) {
  Start();
  const HWND toolbar = ThreadToolbar();
  ASSERT_TRUE(toolbar);
  for (const auto& [command, caption] : {std::pair{kToolbarSettings, kSettingsCaption}, {kToolbarVersion, kVersionCaption}}) {
    std::atomic<bool> closed{false};
    std::atomic<int> stateWhileOpen{0};
    std::thread driver([&, caption = caption] {
      const HWND dialog = FindDialog(caption);
      stateWhileOpen = dialog ? dll_.GetState() : -1;
      if (dialog) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      WaitUntil([&] { return !dialog || !IsWindow(dialog); });
      closed = true;
    });
    PostMessageW(toolbar, WM_COMMAND, static_cast<WPARAM>(command), 0);
    EXPECT_TRUE(test::PumpUntil(dll_, [&] { return closed.load(); }, 20000));
    driver.join();
    EXPECT_EQ(stateWhileOpen & 0x2, 0x2) << command;
    EXPECT_TRUE(IsWindowEnabled(toolbar)) << "the toolbar is enabled again";
  }
}

// What OK did when a page refused to apply: the box it showed, whether the dialog stayed
// open, and the tab shown afterwards.
struct Refusal {
  test::CaughtBox box;
  bool stayed = false;
  int tab = -1;
};

Refusal PressOkExpectingRefusal(HWND dialog) {
  Refusal refusal;
  {
    test::BoxCatcher catcher("Pavoluna", IDOK);
    Press(dialog, IDOK);
    refusal.box = catcher.Result();
  }
  WaitUntil([&] { return IsWindowEnabled(dialog) != FALSE; }, 2000);
  refusal.stayed = IsWindowVisible(dialog) != FALSE;
  refusal.tab = static_cast<int>(SendMessageW(Control(dialog, kTabs), TCM_GETCURSEL, 0, 0));
  return refusal;
}

// An output page without a size or rate chosen is refused with code 160001: the dialog
// stays open on that page and the page after it is not applied.
TEST_F(SettingsTest, ApplyWithoutASelectionIsRefusedOnTheOutputPage) {
  for (const int list : {kResolutions, kFrameRates}) {
    SCOPED_TRACE(list);
    RegDeleteTreeA(HKEY_CURRENT_USER, kLibraryKey);
    WriteDesktopSetting(320, 240, 24);
    Start();
    Refusal refusal;
    Settings([&](HWND dialog) {
      SelectTab(dialog, 1);
      WaitUntil([&] { return IsWindowVisible(Control(dialog, kStartWizard)) != FALSE; });
      Press(dialog, kStartWizard);
      SendMessageW(Control(dialog, list), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      refusal = PressOkExpectingRefusal(dialog);
      Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(refusal.box.text, test::Acp("予期せぬエラーが発生しました。\n[Error Code=27101]"));
    EXPECT_TRUE(refusal.stayed);
    EXPECT_EQ(refusal.tab, 0) << "the refusing page is shown";
    EXPECT_EQ(RegInt("StartExecWizard"), -1) << "the other page was not applied";
    const std::string stored = FinalSetting();
    EXPECT_EQ(SettingValue(stored, "Video_Width"), "320");
    EXPECT_EQ(SettingValue(stored, "Video_FrameRate"), "24");
  }
}

// When the values of the other page cannot be stored (here the library's key lives only in
// memory, where no lasting "Main Data" can be made under it) OK reports it with message
// 1020 and code 250001, shows that page and keeps the dialog open; the engine's still
// image is left as it was.
TEST_F(SettingsTest, SettingsThatCannotBeStoredAreReportedAndTheDialogStays) {
  // Only the library's own key is volatile: its parent is made a lasting one first.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvik", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kLibraryKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &key,
                            nullptr),
            0);
  RegCloseKey(key);
  const std::string red = test::WriteStillImage("settings_red.bmp", 0, 0, 255);
  Start();
  Refusal failure;
  Settings([&](HWND dialog) {
    SelectTab(dialog, 1);
    WaitUntil([&] { return IsWindowVisible(Control(dialog, kShowImage)) != FALSE; });
    Press(dialog, kShowImage);
    WaitUntil([&] { return IsWindowEnabled(Control(dialog, kImagePath)) != FALSE; });
    SendMessageW(Control(dialog, kImagePath), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(std::wstring(red.begin(), red.end()).c_str()));
    SelectTab(dialog, 0);
    failure = PressOkExpectingRefusal(dialog);
    Press(dialog, IDCANCEL);
  });
  RegDeleteTreeA(HKEY_CURRENT_USER, kLibraryKey);
  EXPECT_EQ(failure.box.text, test::Acp("データの設定に失敗しました。\n[Error Code=3d091]"));
  EXPECT_TRUE(failure.stayed);
  EXPECT_EQ(failure.tab, 1) << "the failing page is shown";
  test::CameraClient client;
  ASSERT_TRUE(client.Start());
  const test::CameraClient::Frame frame = client.Next();
  EXPECT_FALSE(frame.uniform && frame.red == 255 && frame.green == 0 && frame.blue == 0)
      << "the still image was not changed";
  client.Stop();
}

}  // namespace
}  // namespace halvik
