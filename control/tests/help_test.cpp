// The help opened in the user's UI language: the rule that picks the file, and the real
// viewer opened by the library's code from this program's folder, where both delivered
// help files lie.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <htmlhelp.h>

#include <string>

#include "control/app/help.h"
#include "control/core/folders.h"
#include "tests/support/screenshot.h"

namespace halvik::control {
namespace {

using win::UiLanguage;

TEST(Help, EnglishHelpOnlyWhenEnglishIsChosenAndDelivered) {
  struct Case {
    UiLanguage language;
    bool englishDelivered;
    const char* expected;
  } const cases[] = {
      {UiLanguage::English, true, "Tollan.en.chm"},
      {UiLanguage::English, false, "Tollan.chm"},
      {UiLanguage::Japanese, true, "Tollan.chm"},
      {UiLanguage::Japanese, false, "Tollan.chm"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(HelpFileFor(c.language, c.englishDelivered), c.expected)
        << (c.language == UiLanguage::English ? "english" : "japanese") << " " << c.englishDelivered;
  }
}

struct sViewerSearch {
  DWORD process;
  std::wstring title;
};

BOOL CALLBACK TakeViewerTitle(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<sViewerSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t name[64] = {}, title[128] = {};
  GetClassNameW(window, name, 64);
  if (pid != search->process || std::wstring(name) != L"HH Parent") return TRUE;
  GetWindowTextW(window, title, 128);
  search->title = title;
  return search->title.empty();
}

// The title of the viewer's top window in this process, once it carries one.
std::wstring ViewerTitle() {
  sViewerSearch search{GetCurrentProcessId(), {}};
  EnumWindows(TakeViewerTitle, reinterpret_cast<LPARAM>(&search));
  return search.title;
}

// The Japanese help is compiled in Shift-JIS, and the viewer reads its title in the
// system's code page: only a Japanese code page shows it whole. With the Japanese switch
// in an English system the test still sees the Japanese file opened, not the English one.
TEST(Help, TheViewerShowsTheHelpOfTheChosenLanguage) {
  const bool english = win::ChosenUiLanguage() == UiLanguage::English;
  ASSERT_EQ(OpenHelpContents(), 1);
  std::wstring title;
  const DWORD start = GetTickCount();
  while ((title = ViewerTitle()).empty() && GetTickCount() - start < 20000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  // The picture once the viewer has filled its contents tree.
  HWND tree = nullptr;
  const DWORD filling = GetTickCount();
  while (GetTickCount() - filling < 10000 && (!tree || SendMessageW(tree, TVM_GETCOUNT, 0, 0) < 7)) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (const HWND viewer = FindWindowW(L"HH Parent", nullptr)) {
      tree = FindWindowExW(FindWindowExW(viewer, nullptr, L"HH Child", nullptr), nullptr, WC_TREEVIEWW, nullptr);
    }
  }
  test::SaveScreenshot(english ? "help-viewer-english" : "help-viewer-japanese");
  if (english) {
    EXPECT_EQ(title, L"Pavoluna Help");
  } else if (GetACP() == 932) {
    EXPECT_EQ(title, L"Pavoluna ヘルプ");
  } else {
    EXPECT_EQ(title.rfind(L"Pavoluna ", 0), 0u) << "no viewer";
    EXPECT_NE(title, L"Pavoluna Help");
  }
  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

}  // namespace
}  // namespace halvik::control
