// The settings and version dialogs and the toolbar's tips and menu as a user reads them,
// in the language the prefix (or the test switch) asks for: every text is the table's
// exactly, none has a question mark, and every label, button and box title fits its
// control, so the longer English words are not cut off. Dialogs run modally on the test
// thread while another thread reads them, takes their pictures and closes them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "control/tests/ui_driver.h"
#include "control/tests/ui_words.h"
#include "tests/support/box_catcher.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::In;
using test::Words;

constexpr int kTabs = 3018, kStartWizard = 3043, kShowImage = 3047, kProductLine = 3019;
constexpr int kPlayPause = 3018, kStop = 3017, kWizard = 3026, kSettings = 3019, kSelect = 3020, kQuit = 3021,
              kPreview = 3022, kHide = 3025;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The texts of the visible children of `dialog` (its pages' too), as they are held.
BOOL CALLBACK AddChildText(HWND child, LPARAM param) {
  if (IsWindowVisible(child)) reinterpret_cast<std::set<std::wstring>*>(param)->insert(test::HeldTextW(child));
  return TRUE;
}

std::set<std::wstring> ChildTexts(HWND dialog) {
  std::set<std::wstring> texts;
  EnumChildWindows(dialog, AddChildText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// The room a one-line label or button needs for its text in its own font, and the room it
// has; a check box or radio button also needs its box.
struct Fit {
  std::wstring text;
  int needed = 0;
  int room = 0;
};

BOOL CALLBACK AddOneLineFit(HWND child, LPARAM param) {
  const std::wstring kind = ClassOf(child);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  std::wstring text = test::HeldTextW(child);
  if (!IsWindowVisible(child) || text.empty() || text.find(L'\n') != std::wstring::npos) return TRUE;
  const bool isStatic = kind == L"Static" && (style & SS_TYPEMASK) <= SS_RIGHT;
  const bool isButton = kind == L"Button" && (style & BS_TYPEMASK) != BS_OWNERDRAW;
  if (!isStatic && !isButton) return TRUE;
  std::erase(text, L'&');
  RECT client{};
  GetClientRect(child, &client);
  HDC dc = GetDC(child);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(child, dc);
  // A static wraps at its width when it is two lines high: then it is not one line.
  if (isStatic && client.bottom >= 2 * size.cy) return TRUE;
  const LONG type = style & BS_TYPEMASK;
  int chrome = 0;
  if (isButton && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON)) {
    chrome = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  } else if (isButton && type == BS_GROUPBOX) {
    chrome = 16;
  } else if (isButton) {
    chrome = 6;
  }
  reinterpret_cast<std::vector<Fit>*>(param)->push_back({text, size.cx + chrome, client.right});
  return TRUE;
}

std::vector<Fit> OneLineFits(HWND dialog) {
  std::vector<Fit> fits;
  EnumChildWindows(dialog, AddOneLineFit, reinterpret_cast<LPARAM>(&fits));
  return fits;
}

void ExpectTextsFit(HWND dialog) {
  const std::vector<Fit> fits = OneLineFits(dialog);
  EXPECT_FALSE(fits.empty());
  for (const Fit& fit : fits) {
    EXPECT_LE(fit.needed, fit.room) << "\"" << test::Utf8(fit.text) << "\" needs " << fit.needed << " pixels";
  }
}

void ExpectNoQuestionMark(const std::wstring& text) {
  EXPECT_EQ(text.find(L'?'), std::wstring::npos) << test::Utf8(text);
}

std::wstring TabTitle(HWND tabs, int index) {
  wchar_t text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

class UiTextsTest : public test::TextSuite {
 protected:
  void SetUp() override {
    StartLibrary();
    toolbar_ = test::FindToolbar();
    ASSERT_TRUE(toolbar_);
  }
  void TearDown() override { StopLibrary(); }

  // Opens a dialog with `open` here while `read` works it from another thread; a dialog
  // the reader left open is cancelled.
  static int WithDialog(const Words& caption, const std::function<int()>& open, const std::function<void(HWND)>& read) {
    std::thread reader([&] {
      const HWND dialog = test::FindDialog(In(caption));
      EXPECT_TRUE(dialog) << "no dialog \"" << test::Utf8(In(caption)) << "\"";
      if (!dialog) return;
      read(dialog);
      if (!test::WaitFor([&] { return !IsWindow(dialog); }, 5000)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const int result = open();
    reader.join();
    return result;
  }

  static std::string Named(const char* name) { return name + test::PictureSuffix(); }

  HWND toolbar_ = nullptr;
};

TEST_F(UiTextsTest, SettingsDialogReadsWholeOnBothPagesAndEveryLabelFits) {
  int ignored = 0;
  WithDialog({L"設定", L"Settings"}, [&] { return dll_.SetParam(0, &ignored); }, [](HWND dialog) {
    const HWND tabs = test::Control(dialog, kTabs);
    EXPECT_EQ(TabTitle(tabs, 0), In({L"出力情報", L"Output"}));
    EXPECT_EQ(TabTitle(tabs, 1), In({L"その他", L"Other"}));
    EXPECT_EQ(test::HeldTextW(GetDlgItem(dialog, IDOK)), L"OK");
    EXPECT_EQ(test::HeldTextW(GetDlgItem(dialog, IDCANCEL)), In({L"キャンセル", L"Cancel"}));
    const std::set<std::wstring> output = ChildTexts(dialog);
    for (const Words& label : {Words{L"カメラ解像度：", L"Camera resolution:"}, Words{L"フレームレート：", L"Frame rate:"}}) {
      EXPECT_TRUE(output.count(In(label))) << test::Utf8(In(label));
    }
    ExpectTextsFit(dialog);
    test::PictureOfDialog(Named("settings-texts-output"), dialog);

    SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
    EXPECT_TRUE(test::WaitFor([&] { return IsWindowVisible(test::Control(dialog, kStartWizard)) != FALSE; }));
    const std::set<std::wstring> other = ChildTexts(dialog);
    for (const Words& label : {Words{L"起動時にウィザードを表示する", L"Show the wizard at startup"},
                               Words{L"キャプチャ停止時に表示する画像", L"Picture shown while capture is stopped"},
                               Words{L"画像を表示する", L"Show a picture"}}) {
      EXPECT_TRUE(other.count(In(label))) << test::Utf8(In(label));
    }
    EXPECT_EQ(test::HeldTextW(test::Control(dialog, kShowImage)), In({L"画像を表示する", L"Show a picture"}));
    ExpectTextsFit(dialog);
    for (const std::wstring& text : other) ExpectNoQuestionMark(text);
    test::PictureOfDialog(Named("settings-texts-other"), dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
}

TEST_F(UiTextsTest, VersionDialogReadsWholeAndFits) {
  WithDialog({L"バージョン情報", L"About Pavoluna"}, [] { return dll_.VerInfo(); }, [](HWND dialog) {
    EXPECT_EQ(test::HeldTextW(GetDlgItem(dialog, kProductLine)).rfind(L"Pavoluna Version 1.", 0), 0u);
    EXPECT_EQ(test::HeldTextW(GetDlgItem(dialog, IDOK)), L"OK");
    ExpectTextsFit(dialog);
    test::PictureOfDialog(Named("version-texts"), dialog);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
}

// The profile dialogs, opened as the toolbar's menu opens them: their titles in the UI's
// language, every one-line label and button fitting its control, no "?".
TEST_F(UiTextsTest, ProfileDialogsReadWholeAndFit) {
  struct Case {
    Words caption;
    const char* picture;
    std::function<int()> open;
  } const cases[] = {
      {{L"プロファイル編集", L"Edit Profiles"}, "profile-edit-texts", [] { return dll_.EditProfile(); }},
      {{L"プロファイルを保存", L"Save Profile"}, "profile-save-texts", [] { return dll_.OpenProfile(0); }},
      {{L"プロファイルを開く", L"Open Profile"}, "profile-open-texts", [] { return dll_.OpenProfile(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    WithDialog(c.caption, c.open, [&](HWND dialog) {
      ExpectTextsFit(dialog);
      for (const std::wstring& text : ChildTexts(dialog)) ExpectNoQuestionMark(text);
      test::PictureOfDialog(Named(c.picture), dialog);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
  }
}

// The tip of each toolbar button, as the tooltip control holds it.
std::wstring TipOf(HWND tooltip, HWND button) {
  wchar_t text[256] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = GetParent(button);
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return text;
}

struct FindTooltip {
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK TakeTooltip(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<FindTooltip*>(param);
  if (ClassOf(window) != TOOLTIPS_CLASSW || GetWindow(window, GW_OWNER) != find->owner) return TRUE;
  find->found = window;
  return FALSE;
}

HWND TooltipOf(HWND owner) {
  FindTooltip find{owner};
  EnumThreadWindows(GetCurrentThreadId(), TakeTooltip, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

TEST_F(UiTextsTest, ToolbarTipsReadWhole) {
  const HWND tooltip = TooltipOf(toolbar_);
  ASSERT_TRUE(tooltip);
  const struct Tip {
    int button;
    Words text;
  } tips[] = {
      {kPlayPause, {L"キャプチャ開始(再生)/一時停止", L"Start (play) / pause capture"}},
      {kStop, {L"キャプチャ停止", L"Stop capture"}},
      {kWizard, {L"簡単設定", L"Quick setup"}},
      {kSelect, {L"キャプチャ選択", L"Choose capture target"}},
      {kSettings, {L"設定", L"Settings"}},
      {kPreview, {L"プレビュー表示/非表示", L"Show/hide preview"}},
      {kHide, {L"最小化", L"Minimize"}},
      {kQuit, {L"終了", L"Quit"}},
  };
  for (const Tip& tip : tips) EXPECT_EQ(TipOf(tooltip, GetDlgItem(toolbar_, tip.button)), In(tip.text)) << tip.button;
}

// Every item of a menu and of its submenus, as "text" lines, submenus indented.
void MenuLines(HMENU menu, const std::wstring& indent, std::vector<std::wstring>& lines) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    lines.push_back(indent + text);
    if (HMENU sub = GetSubMenu(menu, i)) MenuLines(sub, indent + L"  ", lines);
  }
}

BOOL CALLBACK TakeOpenMenu(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId() || ClassOf(window) != L"#32768" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

HWND OpenMenuWindow() {
  HWND found = nullptr;
  EnumWindows(TakeOpenMenu, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A right click on the toolbar opens its menu; another thread reads the open menu's items
// and closes it. (Under Wine's virtual desktop the open menu does not reach a screen
// picture, so none is taken.)
TEST_F(UiTextsTest, ToolbarMenuReadsWhole) {
  std::vector<std::wstring> lines;
  std::thread reader([&] {
    HWND menuWindow = nullptr;
    if (!test::WaitFor([&] { return (menuWindow = OpenMenuWindow()) != nullptr; }, 10000)) {
      ADD_FAILURE() << "the menu did not open";
      return;
    }
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    MenuLines(menu, L"", lines);
    PostMessageW(toolbar_, WM_CANCELMODE, 0, 0);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  RECT area{};
  GetWindowRect(toolbar_, &area);
  PostMessageW(toolbar_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(toolbar_), MAKELPARAM(area.left + 40, area.top + 40));
  test::PumpUntil(dll_, [] { return OpenMenuWindow() != nullptr; }, 10000);
  test::PumpUntil(dll_, [] { return OpenMenuWindow() == nullptr; }, 10000);
  reader.join();
  const std::vector<std::wstring> expected = test::ExpectsEnglish()
      ? std::vector<std::wstring>{L"&Quick Setup", L"&Capture", L"  Start (&Play) / Pause Capture",
                                  L"  &Stop Capture", L"  Choose Capture &Target", L"&Settings", L"&Profile",
                                  L"  &Open Profile", L"  Save Profile &As", L"&View", L"  Show/Hide &Preview",
                                  L"  Mi&nimize", L"", L"&Help", L"&About Pavoluna", L"E&xit"}
      : std::vector<std::wstring>{L"簡単設定(&W)", L"キャプチャ(&C)", L"  キャプチャ開始(再生)/一時停止(&P)",
                                  L"  キャプチャ停止(&S)", L"  キャプチャ選択(&C)", L"設定(&O)", L"プロファイル(&P)",
                                  L"  プロファイルの読み込み(&O)", L"  プロファイルの保存(&A)", L"表示(&V)",
                                  L"  プレビュー表示/非表示(&P)", L"  最小化(&N)", L"", L"ヘルプ(&H)",
                                  L"バージョン情報(&A)", L"終了(&X)"};
  EXPECT_EQ(lines, expected);
  for (const std::wstring& line : lines) ExpectNoQuestionMark(line);
}

}  // namespace
}  // namespace halvik
