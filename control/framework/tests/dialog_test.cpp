// The framework's dialogs driven as a user would: a modal dialog found from another thread
// while it blocks the test thread, its buttons clicked and their states read.
#include "control/framework/dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/win/owners.h"
#include "tests/support/box_catcher.h"

namespace halvik::ui {
namespace {

// WaitForDialog searches by this text, so it has to equal the caption in template 100, or no
// helper thread finds the dialog.
constexpr char kCaption[] = "Framework test dialog";

// Each id stands for one case: 1001 has only a command handler, 1002 has neither kind, and 1003
// and 1004 have only update handlers that follow `allow`.
class TestDialog : public Dialog {
 public:
  TestDialog() : Dialog(100) {
    OnCommandId(1001, [this] {
      // The code 7 differs from IDOK, IDCANCEL and the -1 of a failed creation, so getting it back
      // from DoModal shows that this table entry ran.
      ++handled;
      EndDialog(7);
    });
    OnUpdateId(1003, [this](CmdUI& ui) { ui.Enable(allow); });
    OnUpdateId(1004, [this](CmdUI& ui) {
      ui.SetCheck(allow ? 1 : 0);
      ui.SetText(allow ? "allowed" : "refused");
    });
  }
  // Atomic because a helper thread uses these while the handlers run on the dialog's thread.
  std::atomic<int> handled{0};
  std::atomic<bool> allow{false};
  std::atomic<int> idleRefreshes{0};

 protected:
  // Counted once the refresh is done, so a reader that saw the count sees its effect.
  void OnKickIdle() override {
    Dialog::OnKickIdle();
    ++idleRefreshes;
  }
};

// Polls every 10 ms for up to 500 tries, about five seconds, and gives null after that. "#32770"
// is the system's window class for dialogs.
HWND WaitForDialog() {
  for (int i = 0; i < 500; ++i) {
    if (HWND found = test::FindOwnTopLevel("#32770", kCaption)) return found;
    Sleep(10);
  }
  return nullptr;
}

class FrameworkTest : public testing::Test {
 protected:
  void SetUp() override {
    owner_.Reset(CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr));
    ASSERT_TRUE(owner_);
  }
  UniqueWindow owner_;
};

TEST_F(FrameworkTest, ModalDialogRefreshesItsControlsWhenIdleAndDisablesItsOwner) {
  TestDialog dialog;
  // Filled by the helper thread and read only after join, so its plain fields need no locking.
  struct Seen {
    bool ownerDisabled = false, noHandlerDisabled = false, updatedDisabled = false, updatedEnabledLater = false;
    LRESULT checkLater = 0;
    std::string textLater;
  } seen;
  std::thread user([&] {
    HWND box = WaitForDialog();
    if (!box) return;
    // Wait for the dialog's own idle refresh rather than for time to pass.
    for (int i = 0; i < 500 && dialog.idleRefreshes == 0; ++i) Sleep(10);
    // DoModal disables the owner before it enters the loop that sends the idle message, so a
    // counted refresh means this state is already settled.
    seen.ownerDisabled = !IsWindowEnabled(owner_.Get());
    seen.noHandlerDisabled = !IsWindowEnabled(GetDlgItem(box, 1002));
    seen.updatedDisabled = !IsWindowEnabled(GetDlgItem(box, 1003));
    // Read before the message is posted: a later reading could already include the new refresh,
    // and the wait below would run to its limit.
    const int before = dialog.idleRefreshes;
    dialog.allow = true;
    PostMessageA(box, WM_MOUSEMOVE, 0, 0);  // any input ends idle, so the dialog refreshes again
    for (int i = 0; i < 500 && dialog.idleRefreshes == before; ++i) Sleep(10);
    seen.updatedEnabledLater = IsWindowEnabled(GetDlgItem(box, 1003));
    // The dialog's thread answers this and the text query below from inside its modal loop, which
    // is still running.
    seen.checkLater = SendMessageA(GetDlgItem(box, 1004), BM_GETCHECK, 0, 0);
    char text[32] = {};
    GetWindowTextA(GetDlgItem(box, 1004), text, sizeof text);
    seen.textLater = text;
    // The click comes back to the dialog as WM_COMMAND with BN_CLICKED, and RouteCommand finds the
    // handler of 1001.
    PostMessageA(GetDlgItem(box, 1001), BM_CLICK, 0, 0);
  });
  const INT_PTR result = dialog.DoModal(owner_.Get());
  user.join();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(dialog.handled, 1);
  EXPECT_TRUE(seen.ownerDisabled);
  EXPECT_TRUE(seen.noHandlerDisabled) << "a push button without a handler is disabled";
  EXPECT_TRUE(seen.updatedDisabled);
  EXPECT_TRUE(seen.updatedEnabledLater);
  EXPECT_EQ(seen.checkLater, BST_CHECKED);
  EXPECT_EQ(seen.textLater, "allowed");
  EXPECT_TRUE(IsWindowEnabled(owner_.Get())) << "the owner is enabled again";
  EXPECT_EQ(dialog.Hwnd(), nullptr);
}

TEST_F(FrameworkTest, CancelAndCloseEndTheModalLoop) {
  // WM_CLOSE goes straight to OnCancel. The bare IDCANCEL command has code 0 and no control, so it
  // counts as a click, finds no table entry and reaches OnCancel last.
  for (UINT message : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_COMMAND)}) {
    TestDialog dialog;
    std::thread user([message] {
      if (HWND box = WaitForDialog()) PostMessageA(box, message, message == WM_COMMAND ? IDCANCEL : 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(owner_.Get()), IDCANCEL);
    user.join();
  }
}

TEST_F(FrameworkTest, AQuitRequestEndsTheModalLoopAndReachesTheOuterLoop) {
  TestDialog dialog;
  std::thread user([] {
    // WM_QUIT goes to the thread's queue, not to a window; GetMessageW then returns 0 and the loop
    // posts the same code, 5, again.
    if (HWND box = WaitForDialog()) PostThreadMessageA(GetWindowThreadProcessId(box, nullptr), WM_QUIT, 5, 0);
  });
  dialog.DoModal(owner_.Get());
  user.join();
  MSG message;
  // Taking the message out also keeps it from ending the loop of a later test on this thread.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 5u);
  EXPECT_TRUE(IsWindowEnabled(owner_.Get()));
}

TEST_F(FrameworkTest, OpeningMenuTakesTheStateOfTheUpdateHandlers) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create(owner_.Get()));
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1003, "Updated");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, 1004, "Check");
  AppendMenuA(menu, MF_STRING, 1001, "Handled");
  // Sent directly, so no menu has to open. The zero high word of lParam says it is not the window
  // menu, which Route would skip.
  SendMessageA(dialog.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_TRUE(GetMenuState(menu, 1003, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(menu, 1004, MF_BYCOMMAND) & MF_CHECKED);
  char text[32] = {};
  GetMenuStringA(menu, 1004, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "refused");
  EXPECT_FALSE(GetMenuState(menu, 1001, MF_BYCOMMAND) & MF_GRAYED) << "no update handler: left alone";

  dialog.allow = true;
  SendMessageA(dialog.Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_FALSE(GetMenuState(menu, 1003, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, 1004, MF_BYCOMMAND) & MF_CHECKED);
  DestroyMenu(menu);
}

TEST_F(FrameworkTest, PreTranslationGivesAModelessDialogItsKeyboardNavigation) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create(owner_.Get()));
  ASSERT_EQ(Dialog::FromHandle(dialog.Hwnd()), &dialog);
  SetForegroundWindow(dialog.Hwnd());
  SetFocus(dialog.Item(1005));
  ASSERT_EQ(GetFocus(), dialog.Item(1005));
  // IsDialogMessageW moves the focus itself, so nothing is dispatched; 1006 has to follow 1005 in
  // the template's tab order.
  MSG tab = {dialog.Item(1005), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(PreTranslateMessage(&tab));
  EXPECT_EQ(GetFocus(), dialog.Item(1006));

  MSG elsewhere = {owner_.Get(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(PreTranslateMessage(&elsewhere)) << "messages of other windows are not the dialog's";

  dialog.EndDialog(IDOK);  // modeless: destroyed at once
  // DestroyWindow delivers WM_NCDESTROY before it returns, and StaticProc clears the handle there.
  EXPECT_EQ(dialog.Hwnd(), nullptr);
  EXPECT_EQ(Dialog::FromHandle(tab.hwnd), nullptr);
}

}  // namespace
}  // namespace halvik::ui
