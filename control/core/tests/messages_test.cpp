// The library's boxes as a user sees them: caught from another thread while they block the
// thread that opened them.
#include "control/core/messages.h"

#include <gtest/gtest.h>

#include "common/win/owners.h"
#include "tests/support/box_catcher.h"

namespace halvik::control {
namespace {

using test::BoxCatcher;

// Shift-JIS bytes of the texts the boxes must show (the tests run under code page 932).
const char kNotInitialised[] = "\x8f\x89\x8a\xfa\x89\xbb\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x8f\xf3"
                               "\x91\xd4\x82\xc5\x82\xb7\x81\x42";  // 初期化されていない状態です。
const char kFileMissingTail[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9"
                                "\x82\xf1\x81\x42";  // ファイルが存在しません。

// A visible window of the test thread, which a task-modal box must disable.
class MessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 932u) << "the tests run with the Japanese code page";
    window_.Reset(CreateWindowExA(0, "STATIC", "other window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window_);
  }
  UniqueWindow window_;
};

TEST_F(MessagesTest, ErrorBoxShowsTheTextAndTheCodeInHexadecimal) {
  struct Case {
    UINT message;
    const char* argument;
    unsigned code;
    std::string text;
  } cases[] = {
      {kMsgNotInitialised, nullptr, 10002, std::string(kNotInitialised) + "\n[Error Code=2712]"},
      {kMsgFileMissing, "C:\\movies\\gone.avi", 270007,
       std::string("\"C:\\movies\\gone.avi\"") + kFileMissingTail + "\n[Error Code=41eb7]"},
  };
  for (const Case& c : cases) {
    BoxCatcher catcher("Pavoluna", IDOK, 20000, "error-box-" + std::to_string(c.code));
    ShowErrorBox(c.message, c.argument, c.code);
    const auto box = catcher.Result();
    ASSERT_TRUE(box.found) << c.code;
    // Wine's static control shows "\n" as given; Windows may too: compare the text as set.
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.text, ErrorBoxText(c.message, c.argument, c.code));
    EXPECT_GE(box.otherWindows, 1);
    EXPECT_TRUE(box.taskModal) << "other windows of the thread stay enabled";
    EXPECT_TRUE(IsWindowEnabled(window_.Get())) << "enabled again once the box is closed";
  }
}

TEST_F(MessagesTest, MessageBoxesReturnTheButtonPressed) {
  {
    BoxCatcher catcher("Pavoluna", IDNO);
    EXPECT_EQ(ShowMessageBox(kMsgStartCapture, MB_YESNO | MB_ICONQUESTION), IDNO);
    const auto box = catcher.Result();
    ASSERT_TRUE(box.found);
    EXPECT_TRUE(box.taskModal);
    EXPECT_EQ(box.text, "\x83\x4c\x83\x83\x83\x76\x83\x60\x83\x83\x82\xf0\x8a\x4a\x8e\x6e\x82\xb5\x82\xdc\x82\xb7"
                        "\x82\xa9\x81\x48");  // キャプチャを開始しますか？
  }
  {
    BoxCatcher catcher("Pavoluna", IDYES);
    EXPECT_EQ(ShowFormattedMessageBox(1039, "Night", MB_YESNO | MB_ICONQUESTION), IDYES);
    const auto box = catcher.Result();
    ASSERT_TRUE(box.found);
    // プロファイル"Night"を上書きしても宜しいですか？: the name between the two quotes.
    EXPECT_EQ(box.text.find("\x83\x76\x83\x8d\x83\x74\x83\x40\x83\x43\x83\x8b\"Night\"\x82\xf0"), 0u) << box.text;
  }
}

TEST(LibraryStrings, EveryTextIdOfTheLibraryIsPresent) {
  const UINT ids[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1011, 1012, 1016, 1020, 1023, 1024,
                      1025, 1026, 1027, 1030, 1031, 1032, 1033, 1034, 1039, 1040, 1041, 1050, 1051};
  for (UINT id : ids) EXPECT_FALSE(FormatLibraryMessage(id, nullptr).empty()) << id;
  EXPECT_EQ(FormatLibraryMessage(kMsgDefaultProfileName, nullptr), "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67");
}

}  // namespace
}  // namespace halvik::control
