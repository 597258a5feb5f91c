// What every test of the running application starts from: the camera registered, no
// stored settings, no wizard at start-up; and how a test starts the application and
// ends it the way the menu does.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "control/tests/settings_file.h"
#include "shell/tollan/tests/tollan_driver.h"
#include "shell/tollan/tollan_ids.h"
#include "tests/support/test_support.h"

namespace halvik::test {

inline constexpr UINT kTrayCallback = WM_USER + 10;  // the tray icon's mouse messages

class TollanFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(RunCommand("regsvr32.exe /s \"" + SiblingPath("Pellam.ax") + "\""), 0);
  }
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    DeleteFileA(AppSettingsPath().c_str());
    SetStartExecWizard(0);
  }
  // Starts the application and waits for its hidden window.
  static void Start(TollanProcess& app) {
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.WaitHiddenWindow()) << "exit code " << app.WaitExit(0);
  }
  // Opens the tray menu as a right click on the icon does; the menu's window.
  static HWND OpenTrayMenu(const TollanProcess& app) {
    SetCursorPos(600, 700);
    PostMessageA(app.Hidden(), kTrayCallback, 10, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    WaitUntil([&] { return (menu = FindTopWindow(app.Id(), "#32768")) != nullptr; });
    return menu;
  }
  static void CloseTrayMenu(const TollanProcess& app, HWND menu) {
    PostMessageA(app.Hidden(), WM_CANCELMODE, 0, 0);
    WaitUntil([&] { return !IsWindowVisible(menu); });
  }
  // Quits through the menu's command and expects a clean end.
  static void Quit(TollanProcess& app) {
    app.PostCommand(ID_APP_QUIT);
    EXPECT_EQ(app.WaitExit(), 0);
  }
};

}  // namespace halvik::test
