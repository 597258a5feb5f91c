// Paths a user chooses with names the system code page may lack, at the edges where the
// library keeps them as code-page bytes: the wizard's movie file (the profile and the
// engine take bytes) and the settings' still image (the registry value). The real file
// dialog picks each file; a name the code page holds is taken as it is, one it lacks is
// refused with a box that names the path whole and keeps the setting in force. Beside each
// file lies the file its best-fit look-alike names, so taking a converted path would show.
//
// Run in the Japanese prefix (code page 932) and the English one (1252): the table says
// which names each code page holds.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "common/win/ui_language.h"
#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "control/tests/ui_driver.h"
#include "tests/support/box_catcher.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::Control;
using test::WaitFor;

constexpr int kMovie = 3002, kFileEdit = 3015, kFileBrowse = 3016;
constexpr int kTabs = 3018, kShowImage = 3047, kImagePath = 3045, kImageBrowse = 3046;

struct NameCase {
  const wchar_t* stem;       // the file name without its extension
  const wchar_t* lookAlike;  // what a best-fit conversion makes of it, as a file beside it
  bool inWestern;            // code page 1252 holds it
  bool inShiftJis;           // code page 932 holds it
};
constexpr NameCase kNames[] = {
    {L"plain clip", L"", true, true},
    {L"clip \u00fc\u00e9", L"clip ue", true, false},       // 932 would take "u" and "e" for them
    {L"\u30af\u30ea\u30c3\u30d7 \u30bd\u8868\u80fd", L"", false, true},  // クリップ ソ表能: trail byte 0x5C in 932
    {L"clip \U0001F3A5", L"", false, false},  // an emoji: in no code page
    {L"clip \u2713", L"", false, false},      // a check mark: neither in 1252 nor in 932
};

bool HeldByThisCodePage(const NameCase& name) { return GetACP() == 932 ? name.inShiftJis : name.inWestern; }

// A picture of the first refusal only: a name of the other code page's script.
const char* FirstRefusalPicture(const NameCase& name, const char* picture) {
  for (const NameCase& other : kNames) {
    if (!HeldByThisCodePage(other)) return &other == &name ? picture : "";
  }
  return "";
}

std::wstring Wide(const std::string& text) {
  wchar_t wide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, MAX_PATH);
  return wide;
}

std::string Utf8(const std::wstring& text) {
  char bytes[2048] = {};
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof bytes - 1, nullptr, nullptr);
  return bytes;
}

std::string CodePageBytes(const std::wstring& text) {
  char bytes[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes, sizeof bytes - 1, nullptr, nullptr);
  return bytes;
}

// An edit's text, asked of its thread (which answers in its modal loops and boxes alike).
std::wstring HeldText(HWND window) {
  if (!window) return L"<no window>";
  wchar_t text[MAX_PATH * 2] = {};
  GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

// The text of the library's box open now; empty when none is.
std::wstring OpenBoxText() {
  const HWND box = test::FindOwnTopLevel("#32770", "Pavoluna");
  return box ? test::StaticTextW(box) : std::wstring();
}

// The refusal as the box shows it, in the language the library speaks here.
std::wstring RefusalText(const std::wstring& path, const wchar_t* codeLine) {
  const bool japanese = win::UiLanguageFor(GetUserDefaultUILanguage(), std::getenv("HALVIK_UI_LANGUAGE")) ==
                        win::UiLanguage::Japanese;
  const wchar_t* message =
      japanese ? L"このパスには、このシステムの文字コードで表せない文字が含まれているため、保存できません。"
                 L"設定は変更されていません。ほかの文字だけを使った名前のファイルかフォルダーを選んでください。"
               : L"This path has characters that the system's code page cannot represent, so it cannot be "
                 L"stored. The setting has not been changed. Choose a file or folder whose name uses other "
                 L"characters.";
  return L"\"" + path + L"\"\n" + message + L"\n" + codeLine;
}

// Picks `path` in the file dialog that `browse` opens, as a user types it into the name box.
void ChooseInFileDialog(HWND owner, HWND browse, const std::wstring& path, const char* picture) {
  PostMessageW(browse, BM_CLICK, 0, 0);
  const HWND files = test::WaitForFileDialog(owner);
  ASSERT_TRUE(files) << "the file dialog opened";
  ASSERT_TRUE(WaitFor([&] { return test::FileNameBox(files) != nullptr; }));
  if (picture) test::SaveScreenshot(picture, files);
  SendMessageW(test::FileNameBox(files), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(files, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(files); })) << "the file dialog took " << Utf8(path);
}

class PathEdgesTest : public test::LibrarySuite {
 protected:
  static void SetUpTestSuite() {
    LibrarySuite::SetUpTestSuite();
    if (GetACP() != 932 && GetACP() != 1252) GTEST_SKIP() << "the table knows code pages 932 and 1252";
  }
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    DeleteFileA(test::AppSettingsPath().c_str());
    folder_ = Wide(test::TempFilePath("halvik path edges"));
    CreateDirectoryW(folder_.c_str(), nullptr);
    owner_.Reset(test::CreateHiddenOwner());
    ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
  }
  void TearDown() override {
    dll_.Finalize();
    owner_.Reset();
  }

  // `source` copied into the test folder as `stem` + `extension`, with its look-alike beside it.
  std::wstring PlaceFile(const std::string& source, const NameCase& name, const wchar_t* extension) {
    const std::wstring path = folder_ + L"\\" + name.stem + extension;
    EXPECT_TRUE(CopyFileW(Wide(source).c_str(), path.c_str(), FALSE)) << Utf8(path);
    if (*name.lookAlike) CopyFileW(Wide(source).c_str(), (folder_ + L"\\" + name.lookAlike + extension).c_str(), FALSE);
    return path;
  }

  // Opens a modal flow here while `drive` works it from another thread; whatever the
  // driver leaves open is cancelled so that the flow returns.
  int Run(int (*flow)(), const std::function<HWND()>& find, const std::function<void(HWND)>& drive) {
    std::atomic<bool> returned{false};
    std::thread driver([&] {
      HWND window = nullptr;
      if (!WaitFor([&] { return (window = find()) != nullptr; })) {
        ADD_FAILURE() << "the dialog did not open";
      } else {
        drive(window);
      }
      while (!returned) {
        if (const HWND box = test::FindOwnTopLevel("#32770", "Pavoluna")) PostMessageW(box, WM_COMMAND, IDOK, 0);
        if (const HWND open = find()) PostMessageW(GetDlgItem(open, IDCANCEL), BM_CLICK, 0, 0);
        Sleep(100);
      }
    });
    const int result = flow();
    returned = true;
    driver.join();
    return result;
  }

  static inline int (*wizard_)() = [] { return dll_.Wizrad(0); };
  static inline int (*settings_)() = [] {
    int ignored = 0;
    return dll_.SetParam(0, &ignored);
  };

  std::wstring folder_;
  UniqueWindow owner_;
};

// The wizard's page that shows now, told by a control only it has.
HWND PageWith(HWND wizard, int control) {
  for (HWND child = GetWindow(wizard, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child) && GetDlgItem(child, control)) return child;
  }
  return nullptr;
}


BOOL CALLBACK FindSettingsProc(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  // The dialog with the page tabs; the toolbar has a control of that id too.
  wchar_t tabsClass[64] = {};
  const HWND tabs = Control(window, kTabs);
  if (!tabs || !GetClassNameW(tabs, tabsClass, 64) || lstrcmpW(tabsClass, WC_TABCONTROLW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

HWND FindSettings() {
  HWND found = nullptr;
  EnumWindows(FindSettingsProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The movie page: the dialog's choice reaches the edit whole; Next takes a name the code
// page holds and moves on, and refuses one it lacks with the box, staying on the page.
TEST_F(PathEdgesTest, WizardTakesTheMoviesThatTheCodePageHoldsAndRefusesTheOthers) {
  for (const NameCase& name : kNames) {
    SCOPED_TRACE(Utf8(name.stem));
    const std::wstring movie = PlaceFile(test::TestMediaPath("clip_sound.avi"), name, L".avi");
    const bool held = HeldByThisCodePage(name);
    std::wstring shown, refusal, stayed;
    bool movedOn = false;
    const int result = Run(wizard_, test::FindWizard, [&](HWND wizard) {
      ASSERT_TRUE(WaitFor([&] { return PageWith(wizard, kMovie) != nullptr; }));
      PostMessageW(GetDlgItem(PageWith(wizard, kMovie), kMovie), BM_CLICK, 0, 0);
      PostMessageW(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
      ASSERT_TRUE(WaitFor([&] { return PageWith(wizard, kFileEdit) != nullptr; }));
      const HWND page = PageWith(wizard, kFileEdit);
      ChooseInFileDialog(wizard, GetDlgItem(page, kFileBrowse), movie,
                         &name == &kNames[2] ? "path-edges-file-dialog" : nullptr);
      WaitFor([&] { return HeldText(GetDlgItem(page, kFileEdit)) == movie; }, 5000);
      shown = HeldText(GetDlgItem(page, kFileEdit));
      if (held) {
        // A box would come before the next page, so none is open once the page has gone.
        PostMessageW(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
        movedOn = WaitFor([&] { return !IsWindowVisible(page); }, 10000);
        refusal = OpenBoxText();
      } else {
        test::BoxCatcher box("Pavoluna", IDOK, 30000, FirstRefusalPicture(name, "path-edges-wizard-box"));
        PostMessageW(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
        refusal = box.Result().wideText;
        stayed = HeldText(GetDlgItem(PageWith(wizard, kFileEdit), kFileEdit));
      }
    });
    EXPECT_EQ(result, 0) << "closed without finishing";
    EXPECT_EQ(shown, movie) << Utf8(shown);
    if (held) {
      EXPECT_EQ(refusal, L"") << Utf8(refusal);
      EXPECT_TRUE(movedOn) << "the next page shows";
    } else {
      EXPECT_EQ(refusal, RefusalText(movie, L"[Error Code=c354]")) << Utf8(refusal);
      EXPECT_EQ(stayed, movie) << "the page stays with the choice in its edit";
    }
  }
}

// The still image: OK stores a path the code page holds as its bytes, and refuses one it
// lacks with the box, the dialog staying open and the stored image kept.
TEST_F(PathEdgesTest, SettingsStoreTheImagesThatTheCodePageHoldsAndKeepTheOldOneOtherwise) {
  const std::string before = test::WriteStillImage("path edges before.bmp", 0, 0, 255);
  for (const NameCase& name : kNames) {
    SCOPED_TRACE(Utf8(name.stem));
    ASSERT_TRUE(test::WriteStillImageSetting(before));
    const std::wstring image = PlaceFile(before, name, L".bmp");
    const bool held = HeldByThisCodePage(name);
    std::wstring shown, refusal;
    bool closed = false, stayedOpen = false;
    const int result = Run(settings_, FindSettings, [&](HWND dialog) {
      SendMessageW(Control(dialog, kTabs), TCM_SETCURFOCUS, 1, 0);
      ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(Control(dialog, kShowImage)) != FALSE; }));
      ChooseInFileDialog(dialog, Control(dialog, kImageBrowse), image, nullptr);
      WaitFor([&] { return HeldText(Control(dialog, kImagePath)) == image; }, 5000);
      shown = HeldText(Control(dialog, kImagePath));
      if (held) {
        PostMessageW(Control(dialog, IDOK), BM_CLICK, 0, 0);
        closed = WaitFor([&] { return !IsWindow(dialog); }, 10000);
        refusal = OpenBoxText();
      } else {
        test::BoxCatcher box("Pavoluna", IDOK, 30000, FirstRefusalPicture(name, "path-edges-settings-box"));
        PostMessageW(Control(dialog, IDOK), BM_CLICK, 0, 0);
        refusal = box.Result().wideText;
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
      }
    });
    EXPECT_EQ(result, 1) << "the settings ran";
    EXPECT_EQ(shown, image) << Utf8(shown);
    if (held) {
      EXPECT_TRUE(closed) << "OK closed the dialog";
      EXPECT_EQ(refusal, L"") << Utf8(refusal);
      EXPECT_EQ(test::MainDataString("CapBackImage"), CodePageBytes(image)) << "stored as the code page's bytes";
    } else {
      EXPECT_TRUE(stayedOpen) << "the dialog stays for another choice";
      EXPECT_EQ(refusal, RefusalText(image, L"[Error Code=3d093]")) << Utf8(refusal);
      EXPECT_EQ(test::MainDataString("CapBackImage"), before) << "the image in force is kept";
    }
  }
}

}  // namespace
}  // namespace halvik
