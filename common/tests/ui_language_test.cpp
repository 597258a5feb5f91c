/*
 * Checks how the UI language is picked and how texts, menus and dialogs are found for it, using
 * resources linked into the test program itself. The pick is tested as a pure function of language
 * id and switch. Lookups are tested first with an explicit language, which has no fallback, then
 * through the process-wide choice, where some expected texts depend on what was chosen.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/win/ui_language.h"

namespace halvik::win {
namespace {

// Only the primary language counts, so Japanese with a neutral sublanguage still gives Japanese.
// An empty or unknown switch such as "fr" leaves the decision to the language id.
TEST(UiLanguage, JapaneseOnlyForAJapaneseUiUnlessTheSwitchSaysOtherwise) {
  struct Case {
    LANGID ui;
    const char* override;
    UiLanguage expected;
  } const cases[] = {
      {kJapaneseLangId, nullptr, UiLanguage::Japanese},
      {MAKELANGID(LANG_JAPANESE, SUBLANG_NEUTRAL), nullptr, UiLanguage::Japanese},
      {kEnglishLangId, nullptr, UiLanguage::English},
      {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), nullptr, UiLanguage::English},
      {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), nullptr, UiLanguage::English},
      {kEnglishLangId, "ja", UiLanguage::Japanese},
      {kJapaneseLangId, "en", UiLanguage::English},
      {kJapaneseLangId, "", UiLanguage::Japanese},
      {kEnglishLangId, "fr", UiLanguage::English},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UiLanguageFor(c.ui, c.override), c.expected) << std::hex << c.ui << " " << (c.override ? c.override : "-");
  }
}

TEST(UiLanguage, StringsComeInEachLanguage) {
  const HMODULE self = GetModuleHandleW(nullptr);
  EXPECT_EQ(LoadStringIn(self, 100, kJapaneseLangId), L"日本語のテキスト");
  EXPECT_EQ(LoadStringIn(self, 100, kEnglishLangId), L"English text");
  // Ids 100 and 101 share string block 7, so the English block is found here and only the slot for
  // 101 is empty.
  EXPECT_EQ(LoadStringIn(self, 101, kEnglishLangId), L"");
  EXPECT_EQ(LoadStringIn(self, 999, kJapaneseLangId), L"");
}

// The chosen language follows the prefix (or the switch, when a run sets it); whichever it
// is, a text the English table lacks reads in Japanese, never empty.
TEST(UiLanguage, TheChosenLanguageFallsBackToJapanese) {
  const HMODULE self = GetModuleHandleW(nullptr);
  const bool english = ChosenUiLanguage() == UiLanguage::English;
  EXPECT_EQ(LoadUiString(self, 100), english ? L"English text" : L"日本語のテキスト");
  EXPECT_EQ(LoadUiString(self, 101), L"日本語だけ");
  EXPECT_EQ(LoadUiString(self, 200), L"別の表");
  EXPECT_EQ(LoadUiString(self, 103), L"English only");
  EXPECT_EQ(LoadUiString(self, 999), L"");

  HMENU menu = LoadUiMenu(self, 300);
  ASSERT_NE(menu, nullptr);
  wchar_t title[32] = {};
  GetMenuStringW(menu, 0, title, 32, MF_BYPOSITION);
  EXPECT_STREQ(title, english ? L"Menu" : L"メニュー");
  DestroyMenu(menu);

  LPCDLGTEMPLATEW dialog = LoadUiDialog(self, 400);
  ASSERT_NE(dialog, nullptr);
  HWND window = CreateDialogIndirectParamW(self, dialog, nullptr, nullptr, 0);
  ASSERT_NE(window, nullptr);
  GetWindowTextW(window, title, 32);
  EXPECT_STREQ(title, english ? L"English page" : L"日本語の画面");
  DestroyWindow(window);
  // No dialog has this id in either language, so the search ends in null.
  EXPECT_EQ(LoadUiDialog(self, 401), nullptr);
}

}  // namespace
}  // namespace halvik::win
