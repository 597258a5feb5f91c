// The installer speaks the application's language by the same rule: its welcome page,
// read from the real installer's window (not installed, ended on its first page), is
// English where the UI language is not Japanese and Japanese where it is, whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/win/owners.h"
#include "common/win/ui_language.h"
#include "installer/tests/installed_system.h"
#include "shell/tollan/tests/tollan_driver.h"
#include "tests/support/screenshot.h"

namespace halvik::test {
namespace {

using halvik::win::UiLanguage;

struct sSetupTexts {
  UiLanguage language;
  const char* name;
  const wchar_t* caption;
  const wchar_t* welcomeTitle;
};

const sSetupTexts kTexts[] = {
    {UiLanguage::Japanese, "japanese", L"Halvik VirtualCam セットアップ", L"Halvik VirtualCam セットアップへようこそ"},
    {UiLanguage::English, "english", L"Halvik VirtualCam Setup", L"Welcome to Halvik VirtualCam Setup"},
};

BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
  wchar_t text[512] = {};
  SendMessageTimeoutW(child, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, nullptr);
  if (text[0]) reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
  return TRUE;
}

TEST(InstallerLanguage, TheWelcomePageSpeaksTheUiLanguageWhole) {
  // The installer and the test follow the same system; the test switch is the
  // application's own, so this test reads the system's language, not the switch.
  const UiLanguage system = halvik::win::UiLanguageFor(GetUserDefaultUILanguage(), nullptr);
  const sSetupTexts& expected = system == UiLanguage::Japanese ? kTexts[0] : kTexts[1];
  ASSERT_TRUE(FileExists(InstallerPath())) << InstallerPath() << " is missing: run scripts/build-installer.sh";

  std::string command = "\"" + InstallerPath() + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  const halvik::UniqueHandle process(started.hProcess), thread(started.hThread);

  // The wizard's window, once its welcome page carries its texts.
  HWND setup = nullptr;
  std::vector<std::wstring> texts;
  const auto welcomeShown = [&] {
    for (const sTopWindow& top : TopWindowsOf(started.dwProcessId)) {
      if (top.className != "#32770") continue;
      setup = top.window;
      texts = {top.caption};
      EnumChildWindows(setup, CollectText, reinterpret_cast<LPARAM>(&texts));
      for (const std::wstring& text : texts) {
        if (text.find(expected.welcomeTitle) != std::wstring::npos) return true;
      }
    }
    return false;
  };
  const bool shown = WaitUntil(welcomeShown, 30000);
  SaveScreenshot(std::string("installer-welcome-") + expected.name);
  TerminateProcess(process.Get(), 1);
  WaitForSingleObject(process.Get(), 30000);

  ASSERT_TRUE(shown) << "no welcome page in " << expected.name;
  EXPECT_EQ(texts.front(), expected.caption);
  for (const std::wstring& text : texts) EXPECT_EQ(text.find(L'?'), std::wstring::npos) << expected.name;
}

}  // namespace
}  // namespace halvik::test
