// The tray application speaks the user's UI language: its menu and its tray tip, read from
// the running Tollan.exe. The menu is read inside the application by a hooked module
// (menu_probe.cpp); the tip from the notification area's own tooltip, shown by pointing
// at the icon as a user does.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/win/owners.h"
#include "common/win/ui_language.h"
#include "shell/tollan/tests/tollan_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik::test {
namespace {

using halvik::win::UiLanguage;

constexpr wchar_t kProbeSection[] = L"Local\\HalvikTollanMenuProbe";
constexpr DWORD kProbeUnits = 4096;

struct sMenuLanguage {
  UiLanguage language;
  const char* name;
  std::vector<std::wstring> rows;  // a submenu's rows follow it, after "its text > "
};

const sMenuLanguage kMenus[] = {
    {UiLanguage::Japanese, "japanese",
     {L"簡単設定(&W)", L"ツールバー(&T)", L"キャプチャ(&C)", L"キャプチャ(&C) > キャプチャ開始(再生)/一時停止(&P)",
      L"キャプチャ(&C) > キャプチャ停止(&S)", L"キャプチャ(&C) > キャプチャ選択(&C)", L"設定(&O)", L"プロファイル(&P)",
      L"プロファイル(&P) > プロファイルの読み込み(&O)", L"プロファイル(&P) > プロファイルの保存(&A)", L"",
      L"ヘルプ(&H)", L"バージョン情報(&A)", L"終了(&X)"}},
    {UiLanguage::English, "english",
     {L"Setup &Wizard...", L"&Toolbar", L"&Capture", L"&Capture > &Play/Pause Capture", L"&Capture > &Stop Capture",
      L"&Capture > Select &Capture Method...", L"&Settings...", L"&Profile", L"&Profile > &Open Profile...",
      L"&Profile > S&ave Profile...", L"", L"&Help", L"&About Pavoluna...", L"E&xit"}},
};

struct HookTraits {
  using Raw = HHOOK;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw hook) { return hook != nullptr; }
  static void Close(Raw hook) { UnhookWindowsHookEx(hook); }
};
using UniqueHook = halvik::UniqueResource<HookTraits>;

// The rows of the popup menu `menuWindow` shows, read inside its process.
std::vector<std::wstring> MenuRowsOf(HWND menuWindow) {
  const HMODULE probe = LoadLibraryA(SiblingPath("tollan_menu_probe.dll").c_str());
  if (!probe) return {};
  const auto hookProc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, "TollanMenuProbeHook")));
  const halvik::UniqueHandle section(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kProbeUnits * sizeof(wchar_t), kProbeSection));
  if (!hookProc || !section.Valid()) return {};
  const halvik::UniqueMappedView view(MapViewOfFile(section.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view.Valid()) return {};
  {
    const UniqueHook hook(SetWindowsHookExW(WH_CALLWNDPROC, hookProc, probe, GetWindowThreadProcessId(menuWindow, nullptr)));
    if (!hook.Valid()) return {};
    SendAwaited(menuWindow, RegisterWindowMessageW(L"HalvikTollanMenuProbe"), 0, 0);
  }
  std::vector<std::wstring> rows;
  std::wstring row;
  for (const wchar_t* at = static_cast<const wchar_t*>(view.Get()); *at; ++at) {
    if (*at != L'\n') {
      row += *at;
      continue;
    }
    rows.push_back(row);
    row.clear();
  }
  return rows;
}

const sMenuLanguage& Expected() {
  const UiLanguage chosen = halvik::win::ChosenUiLanguage();
  return chosen == UiLanguage::Japanese ? kMenus[0] : kMenus[1];
}

TEST_F(TollanFixture, TheTrayMenuReadsInTheUiLanguageWithoutOneQuestionMark) {
  const sMenuLanguage& expected = Expected();
  TollanProcess app;
  Start(app);
  const HWND menu = OpenTrayMenu(app);
  ASSERT_TRUE(menu);
  const std::vector<std::wstring> rows = MenuRowsOf(menu);
  SaveScreenshot(std::string("tollan-tray-menu-") + expected.name, menu);
  CloseTrayMenu(app, menu);
  EXPECT_EQ(rows, expected.rows) << expected.name;
  for (const std::wstring& row : rows) EXPECT_EQ(row.find(L'?'), std::wstring::npos) << expected.name;
  Quit(app);
}

// The notification area's tooltip that shows text, once one does.
HWND ShownTip(std::wstring& text) {
  HWND found = nullptr;
  for (HWND tip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip && !found;
       tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
    if (!IsWindowVisible(tip)) continue;
    wchar_t buffer[128] = {};
    SendMessageTimeoutW(tip, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 5000, nullptr);
    if (buffer[0]) {
      text = buffer;
      found = tip;
    }
  }
  return found;
}

// Where the idle icon is drawn: the middle of its grey body in the notification area.
POINT IdleIconCentre() {
  const RECT area = TrayArea();
  const sScreenPixels grab = GrabScreen(area);
  long sumX = 0, sumY = 0, count = 0;
  for (int y = 0; y < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      if (grab.At(x, y) != 0x8A96A1) continue;
      sumX += x, sumY += y, ++count;
    }
  }
  if (count == 0) return {-1, -1};
  return {area.left + sumX / count, area.top + sumY / count};
}

TEST_F(TollanFixture, TheTrayTipIsTheProductTitleWhole) {
  TollanProcess app;
  Start(app);
  ASSERT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kIdle; }));
  const POINT icon = IdleIconCentre();
  ASSERT_GE(icon.x, 0);
  // The pointer comes to rest on the icon as a user's does: moved there, then nudged so
  // the notification area sees it move over the icon.
  std::wstring text;
  HWND tip = nullptr;
  for (int nudge = 0; !tip && nudge < 40; ++nudge) {
    SetCursorPos(icon.x + nudge % 2, icon.y);
    WaitUntil([&] { return (tip = ShownTip(text)) != nullptr; }, 500);
  }
  ASSERT_TRUE(tip) << "no tip shown";
  SaveScreenshot(std::string("tollan-tray-tip-") + Expected().name);
  EXPECT_EQ(text, L"Pavoluna");
  Quit(app);
}

}  // namespace
}  // namespace halvik::test
