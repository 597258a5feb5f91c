// The setup wizard's and the library's boxes' Japanese texts as a user reads them, on a
// system whose code page lacks Japanese (English, code page 1252) as on a Japanese one:
// the dialog runs modally on the test thread while a second thread walks its pages, reads
// the texts its windows hold and what the skinned pages draw (the library's calls to
// DrawTextW, seen through a hook on its imports), and answers its boxes. Every text must
// be the table's UTF-16 text exactly, without a question mark.
//
// The suite runs in every prefix; with HALVIK_LOCALE=english (scripts/test.sh) it also
// checks that the prefix really has the English code page.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "control/tests/wizard_windows.h"
#include "tests/support/box_catcher.h"
#include "tests/support/import_hook.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

constexpr int kBack = 3001, kCross = test::kWizardCross, kHeading = 3056, kNote = 3057, kMethodCaption = 3025;
constexpr int kDesktop = 3003, kMovie = 3002, kFps30 = 3009, kWholeScreen = 3027, kAppList = 3013,
              kFileEdit = 3015;
// Where the pages draw their heading, in page coordinates, and in which colour.
constexpr RECT kHeadingRect{16, 24, 637, 44};
constexpr COLORREF kHeadingColour = RGB(136, 97, 63);

// Every text Merrow.dll drew through DrawTextW since the last Clear.
struct DrawnTexts {
  std::mutex lock;
  std::vector<std::wstring> texts;

  bool Contains(const std::wstring& text) {
    std::lock_guard<std::mutex> hold(lock);
    for (const std::wstring& drawn : texts) {
      if (drawn == text) return true;
    }
    return false;
  }
  std::vector<std::wstring> All() {
    std::lock_guard<std::mutex> hold(lock);
    return texts;
  }
};
DrawnTexts* drawn = nullptr;
test::ImportHook* drawTextHook = nullptr;

int WINAPI WatchedDrawTextW(HDC dc, LPCWSTR text, int length, RECT* area, UINT format) {
  if (drawn && text) {
    std::lock_guard<std::mutex> hold(drawn->lock);
    drawn->texts.emplace_back(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
  }
  return drawTextHook->Original<decltype(&DrawTextW)>()(dc, text, length, area, format);
}

using test::FindWizard;
using test::WaitFor;

// The visible page: the child window that holds the heading static.
HWND VisiblePage(HWND wizard) {
  for (HWND child = GetWindow(wizard, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child) && GetDlgItem(child, kHeading)) return child;
  }
  return nullptr;
}

// Screen pixels of `area` close to `colour`, read back as the screenshot would.
int PixelsOfColour(const RECT& area, COLORREF colour) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return 0;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int count = 0;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const auto* pixel = static_cast<const std::uint8_t*>(bits);
    for (int i = 0; i < width * height; ++i, pixel += 4) {
      if (std::abs(pixel[2] - GetRValue(colour)) <= 8 && std::abs(pixel[1] - GetGValue(colour)) <= 8 &&
          std::abs(pixel[0] - GetBValue(colour)) <= 8) {
        ++count;
      }
    }
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return count;
}

// A column title of a list view; the list belongs to the busy flow thread, so the request
// goes by message, which that thread's modal loop answers.
std::wstring ColumnTitle(HWND list, int column) {
  wchar_t text[128] = {};
  LVCOLUMNW info{};
  info.mask = LVCF_TEXT;
  info.pszText = text;
  info.cchTextMax = 128;
  if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info))) return {};
  return text;
}

// A cell of a list view, asked for the same way.
std::wstring CellText(HWND list, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// One page of a path through the wizard: the choice pressed on it (0: none), its heading,
// and the caption its picture box then draws (null: the page has none).
struct PageTexts {
  UINT page;
  int choice;
  const wchar_t* heading;
  const wchar_t* pictureCaption;
};

// Controls whose texts the user reads, and the texts.
struct ControlText {
  int id;
  const wchar_t* text;
};

class WizardTextsTest : public test::LibrarySuite {
 protected:
  static void SetUpTestSuite() {
    LibrarySuite::SetUpTestSuite();
    const char* locale = std::getenv("HALVIK_LOCALE");
    if (locale && std::strcmp(locale, "english") == 0) {
      ASSERT_EQ(GetACP(), 1252u) << "the English prefix has the Western code page, which lacks Japanese";
      ASSERT_EQ(GetUserDefaultUILanguage(), 0x0409) << "and English as its language";
    }
  }
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    DeleteFileA(test::AppSettingsPath().c_str());
    owner_.Reset(test::CreateHiddenOwner());
    ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
    hook_ = std::make_unique<test::ImportHook>(GetModuleHandleA("Merrow.dll"), "user32.dll", "DrawTextW",
                                               reinterpret_cast<void*>(&WatchedDrawTextW));
    ASSERT_TRUE(hook_->Installed()) << "the library draws its texts with DrawTextW";
    drawTextHook = hook_.get();
    drawn = &drawn_;
  }
  void TearDown() override {
    drawn = nullptr;
    hook_.reset();
    drawTextHook = nullptr;
    dll_.Finalize();
    owner_.Reset();
    test::PumpUntil(dll_, [] { return false; }, 200);
  }

  // Runs `flow` (an export that opens the wizard) here while `user` drives it from another
  // thread; whatever a failed step leaves open is closed so that the flow returns.
  int Run(const std::function<int()>& flow, const std::function<void(HWND wizard)>& user) {
    std::atomic<bool> flowReturned{false};
    std::thread driver([&] {
      HWND wizard = nullptr;
      if (!WaitFor([&] { return (wizard = FindWizard()) != nullptr && VisiblePage(wizard) != nullptr; })) {
        ADD_FAILURE() << "the wizard did not open";
      } else {
        user(wizard);
      }
      if (!testing::Test::HasFailure() && !WaitFor([&] { return flowReturned.load(); })) {
        ADD_FAILURE() << "the flow did not return after the last step";
      }
      const DWORD start = GetTickCount();
      while (!flowReturned && GetTickCount() - start < 60000) {
        if (const HWND box = test::FindOwnTopLevel("#32770", "Pavoluna")) PostMessageA(box, WM_COMMAND, IDOK, 0);
        if (const HWND open = FindWizard()) PostMessageA(open, WM_USER + 21, 2, 0);
        Sleep(200);
      }
    });
    const int result = flow();
    flowReturned = true;
    driver.join();
    return result;
  }

  // The page shown now has `texts.heading` in its heading static and has drawn it (and its
  // picture box caption) on the screen: the heading's colour is there.
  void ExpectPageTexts(HWND wizard, const PageTexts& texts) {
    HWND page = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      page = VisiblePage(wizard);
      return page && test::HeldTextW(GetDlgItem(page, kHeading)) == texts.heading;
    })) << "page " << texts.page << " holds " << Utf8(test::HeldTextW(GetDlgItem(page, kHeading)));
    if (texts.choice) PostMessageA(GetDlgItem(page, texts.choice), BM_CLICK, 0, 0);
    InvalidateRect(page, nullptr, TRUE);
    EXPECT_TRUE(WaitFor([&] {
      return drawn_.Contains(texts.heading) && (!texts.pictureCaption || drawn_.Contains(texts.pictureCaption));
    })) << "page " << texts.page << " drew " << DrawnSoFar();
    RECT heading = kHeadingRect;
    MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&heading), 2);
    EXPECT_TRUE(WaitFor([&] { return PixelsOfColour(heading, kHeadingColour) > 20; }))
        << "the heading of page " << texts.page << " reached the screen";
  }

  // A picture of the wizard once the frame's skinned buttons, which paint after the page,
  // are on the screen too (and Back has gone from the first page, at the first idle).
  static void Picture(HWND wizard, UINT page, const char* name) {
    if (page == 2002) {
      EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(GetDlgItem(wizard, kBack)); }));
    }
    for (const int id : {kBack, IDOK, IDCANCEL, kCross}) {
      const HWND button = GetDlgItem(wizard, id);
      if (IsWindowVisible(button)) {
        EXPECT_TRUE(WaitFor([&] { return test::ShowsDetail(button); })) << "button " << id;
      }
    }
    test::SaveScreenshot(name, wizard);
  }

  static void ExpectControlTexts(HWND dialog, std::initializer_list<ControlText> texts) {
    for (const ControlText& c : texts) EXPECT_EQ(test::HeldTextW(GetDlgItem(dialog, c.id)), c.text) << c.id;
  }

  // Nothing drawn so far had a character the code page turned into a question mark.
  void ExpectNoQuestionMarks() {
    for (const std::wstring& text : drawn_.All()) EXPECT_EQ(text.find(L'?'), std::wstring::npos) << Utf8(text);
  }

  std::string DrawnSoFar() {
    std::string all;
    for (const std::wstring& text : drawn_.All()) all += "[" + Utf8(text) + "]";
    return all;
  }

  static std::string Utf8(const std::wstring& text) {
    char bytes[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes, sizeof bytes - 1, nullptr, nullptr);
    return bytes;
  }

  UniqueWindow owner_;
  DrawnTexts drawn_;
  std::unique_ptr<test::ImportHook> hook_;
};

TEST_F(WizardTextsTest, DesktopPathShowsAndDrawsEveryTextWhole) {
  static constexpr PageTexts kPages[] = {
      {2002, kDesktop, L"仮想カメラで何を表示しますか？", L"デスクトップ画面をキャプチャします"},
      {2003, kFps30, L"キャプチャーの品質を選択してください。", L"非常に滑らかな映像に設定した場合"},
      {2004, kWholeScreen, L"キャプチャー方法を選択してください。", L"全画面をキャプチャーします"},
      {2005, 0, L"仮想カメラを使用するアプリケーションを選択してください。", nullptr},
  };
  const int result = Run([] { return dll_.Wizrad(0); }, [&](HWND wizard) {
    EXPECT_EQ(test::HeldTextW(wizard), L"キャプチャ設定") << "the dialog's caption";
    ExpectControlTexts(wizard, {{kBack, L"戻る"}, {IDOK, L"次へ"}, {IDCANCEL, L"閉じる"}});
    for (const PageTexts& page : kPages) {
      ExpectPageTexts(wizard, page);
      const HWND shown = VisiblePage(wizard);
      if (page.page == 2002) {
        const wchar_t note[] = L"※仮想カメラを使用する予定のアプリケーションは終了しておいてください。";
        ExpectControlTexts(shown, {{kNote, note}});
        EXPECT_TRUE(WaitFor([&] { return drawn_.Contains(note); })) << "the line above the buttons";
        Picture(wizard, page.page, "wizard-texts-2002");
      }
      if (page.page == 2004) {
        const wchar_t whole[] = L"デスクトップ全体をキャプチャします。";
        EXPECT_TRUE(WaitFor([&] { return test::HeldTextW(GetDlgItem(shown, kMethodCaption)) == whole; }));
        EXPECT_TRUE(WaitFor([&] { return drawn_.Contains(whole); })) << "the method's caption band";
      }
      if (page.page == 2005) {
        const HWND list = GetDlgItem(shown, kAppList);
        EXPECT_EQ(ColumnTitle(list, 0), L"アプリケーション名");
        EXPECT_EQ(ColumnTitle(list, 1), L"解像度");
        EXPECT_EQ(ColumnTitle(list, 2), L"コメント");
        // The delivered presets are Shift-JIS files: their names read whole in any prefix.
        EXPECT_EQ(CellText(list, 0, 0), L"ビデオ通話");
        EXPECT_EQ(CellText(list, 0, 2).rfind(L"1対1のビデオ通話向けです。", 0), 0u) << "the preset's comment";
        Picture(wizard, page.page, "wizard-texts-2005");
        PostMessageA(GetDlgItem(wizard, IDCANCEL), BM_CLICK, 0, 0);
        break;
      }
      PostMessageA(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
    }
  });
  EXPECT_EQ(result, 0) << "closed on the last page";
  ExpectNoQuestionMarks();
}

// The file page refuses a path with an error box; its text, the path it names and its code
// read whole.
TEST_F(WizardTextsTest, ErrorBoxesOfTheFilePageReadWholeWithTheirCodes) {
  const std::string missing = test::TempFilePath("wizard-texts-gone.avi");
  DeleteFileA(missing.c_str());
  wchar_t missingWide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, missing.c_str(), -1, missingWide, MAX_PATH);
  const struct Case {
    std::string path;
    std::wstring text;
  } cases[] = {
      {"", L"ファイルが選択されていません。\n[Error Code=c351]"},
      {missing, L"\"" + std::wstring(missingWide) + L"\"ファイルが存在しません。\n[Error Code=c352]"},
  };
  std::vector<std::wstring> shown;
  const int result = Run([] { return dll_.Wizrad(0); }, [&](HWND wizard) {
    ExpectPageTexts(wizard, {2002, kMovie, L"仮想カメラで何を表示しますか？", L"動画ファイルをキャプチャします"});
    PostMessageA(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
    ExpectPageTexts(wizard, {2006, 0, L"仮想カメラで表示する動画ファイルを選択してください。", nullptr});
    for (const Case& c : cases) {
      SetWindowTextA(GetDlgItem(VisiblePage(wizard), kFileEdit), c.path.c_str());
      test::BoxCatcher box("Pavoluna", IDOK, 30000, shown.empty() ? "wizard-texts-error-box" : "");
      PostMessageA(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0);
      const test::CaughtBox caught = box.Result();
      ASSERT_TRUE(caught.found) << "no box for \"" << c.path << "\"";
      shown.push_back(caught.wideText);
    }
    PostMessageA(GetDlgItem(wizard, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], cases[i].text) << Utf8(shown[i]);
  ExpectNoQuestionMarks();
}

// The one-page capture selection names its buttons from the string table.
TEST_F(WizardTextsTest, CaptureSelectionButtonsReadWhole) {
  const int result = Run([] { return dll_.SelectCapMethod(); }, [&](HWND wizard) {
    ExpectPageTexts(wizard, {2004, 0, L"キャプチャー方法を選択してください。", nullptr});
    EXPECT_TRUE(WaitFor([&] { return test::HeldTextW(GetDlgItem(wizard, IDCANCEL)) == L"キャンセル"; }));
    ExpectControlTexts(wizard, {{IDOK, L"OK"}, {IDCANCEL, L"キャンセル"}});
    PostMessageA(GetDlgItem(wizard, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(result, 1) << "cancelled, the source in force stays";
  ExpectNoQuestionMarks();
}

}  // namespace
}  // namespace halvik
