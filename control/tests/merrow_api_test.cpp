// Merrow.dll through its exports, as the shell calls them: by ordinal, from a thread with
// a hidden owner window, with the real engine, sender and registered camera behind it.
// The tests of this program share one library instance and run in order.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>
#include <string>

#include "camera/tests/capture_graph.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "tests/support/box_catcher.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::BoxCatcher;

// 初期化されていない状態です。 then the code line.
const char kNotInitialisedBox[] = "\x8f\x89\x8a\xfa\x89\xbb\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x8f\xf3"
                                  "\x91\xd4\x82\xc5\x82\xb7\x81\x42\n[Error Code=2712]";
// 予期せぬエラーが発生しました。 with code 30008.
const char kUnexpected30008[] = "\x97\x5c\x8a\xfa\x82\xb9\x82\xca\x83\x47\x83\x89\x81\x5b\x82\xaa\x94\xad\x90\xb6"
                                "\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n[Error Code=7538]";

// A stored setting: the desktop region (100,100)-(420,340) at 320 x 240 and 15 fps.
const char kRegionSetting[] =
    "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=15\r\nVideo_Height=240\r\nVideo_Width=320\r\n\r\n"
    "[ProfCapUser]\r\nProfComment=\r\nProfName=region\r\nVer=1\r\n\r\n"
    "[SRCINFO]\r\nType=2\r\nVer=1\r\n\r\n"
    "[SRCINFO_DESKTOP_RECT]\r\nbottom=340\r\nleft=100\r\nright=420\r\ntop=100\r\n\r\n";

// The library and owner window are static, so they outlive the single tests. The first test needs
// a library that has not been initialised, and those that call Initialize end with Finalize to
// leave it that way for the next.
class MerrowApiTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s \"" + test::SiblingPath("Pellam.ax") + "\""), 0);
    // Settings left by an earlier run would change the default state words that the tests compare,
    // so both stores are cleared before the library loads.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    DeleteFileA(test::AppSettingsPath().c_str());
    ASSERT_TRUE(dll_.Load());
    owner_ = test::CreateHiddenOwner();
  }
  static test::MerrowDll dll_;
  static HWND owner_;
};
test::MerrowDll MerrowApiTest::dll_;
HWND MerrowApiTest::owner_ = nullptr;

TEST_F(MerrowApiTest, BeforeInitialisationCommandsShowError10002) {
  {
    // The message box holds up the call that shows it, so the catcher must be waiting beforehand
    // to answer with IDOK.
    BoxCatcher catcher("Pavoluna", IDOK);
    EXPECT_EQ(dll_.CaptureExecute(4), 0);
    const auto box = catcher.Result();
    ASSERT_TRUE(box.found);
    // The box prints its code in hexadecimal: 0x2712 is 10002.
    EXPECT_EQ(box.text, kNotInitialisedBox);
  }
  {
    BoxCatcher catcher("Pavoluna", IDOK);
    EXPECT_EQ(dll_.GetState(), 0x1) << "only the wizard bit (StartExecWizard defaults to 1)";
    EXPECT_EQ(catcher.Result().text, kNotInitialisedBox);
  }
  // No engine: not executing, the default desktop source; stop and play/pause greyed.
  EXPECT_EQ(dll_.GetCaptureState(), 0x1200);
  // Bit 0x2 is the greyed stop command, also part of the 0x3 expected once stopped; 0x20 greys
  // play/pause.
  EXPECT_EQ(dll_.GetMenuState(), 0x22);
}

TEST_F(MerrowApiTest, InitialisedCommandsFollowTheStateWords) {
  ASSERT_EQ(dll_.Initialize(owner_), 1);
  EXPECT_EQ(dll_.Initialize(owner_), 1) << "a second start does nothing";
  EXPECT_EQ(dll_.GetMenuState(), 0x3) << "stopped: stop checked and greyed";
  EXPECT_EQ(dll_.GetCaptureState(), 0x201);
  EXPECT_EQ(dll_.IsShowToolBar(), 1);

  EXPECT_EQ(dll_.CaptureExecute(0), 0);
  EXPECT_EQ(dll_.CaptureExecute(6), 0);
  {
    BoxCatcher catcher("Pavoluna", IDOK);
    EXPECT_EQ(dll_.CaptureExecute(3), 0) << "pause while stopped";
    // 0x7538 in the text is 30008 in decimal.
    EXPECT_EQ(catcher.Result().text, kUnexpected30008);
  }

  // A red window on the desktop, and a client of the camera.
  WNDCLASSA redClass = {};
  redClass.lpfnWndProc = DefWindowProcA;
  redClass.hInstance = GetModuleHandleA(nullptr);
  redClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
  redClass.lpszClassName = "MerrowTestRed";
  RegisterClassA(&redClass);
  // The window covers the desktop's top left corner and stays topmost, so other windows are
  // unlikely to hide the sampled point. UniqueWindow keeps it until the test ends.
  UniqueWindow red(CreateWindowExA(WS_EX_TOPMOST, "MerrowTestRed", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 512, nullptr,
                                   nullptr, nullptr, nullptr));
  UpdateWindow(red.Get());
  // Declared before the camera and the graph, so it is destroyed after them and their COM pointers
  // are released while COM is still initialised.
  ComInit com;
  auto camera = test::FindCamera(L"Halvik VirtualCam");
  ASSERT_TRUE(camera);
  test::CaptureGraph graph;
  ASSERT_HRESULT_SUCCEEDED(graph.Build(camera.Get()));
  ASSERT_HRESULT_SUCCEEDED(graph.Run());

  EXPECT_EQ(dll_.CaptureExecute(5), 1);
  EXPECT_EQ(dll_.GetMenuState(), 0x50) << "playing: play/pause checked, on air";
  EXPECT_EQ(dll_.GetCaptureState(), 0x204);
  bool sawRed = false;
  // The engine runs behind this thread's message loop, so frames are awaited in slices of 200 ms
  // with messages pumped in between.
  test::PumpUntil(dll_, [&] {
    test::CapturedSample frame;
    sawRed = graph.WaitFor(
        [](const test::CapturedSample& s) {
          // 24-bit frames of 640 x 480 take 921600 bytes. A sample of another size is skipped,
          // which also keeps the index below inside the buffer.
          if (s.bytes.size() != 640 * 480 * 3) return false;
          // Rows are stored bottom-up at 640 * 3 = 1920 bytes each. The point (160, 120) from the
          // top is in stored row 359, at byte 359 * 1920 + 480 = 689760.
          const std::uint8_t* p = &s.bytes[static_cast<size_t>(479 - 120) * 1920 + 160 * 3];
          // Bytes run blue, green, red. The loose limits allow for small colour changes on the way
          // through the camera.
          return p[2] > 200 && p[1] < 50 && p[0] < 50;
        },
        200, &frame);
    return sawRed;
  });
  EXPECT_TRUE(sawRed) << "the desktop with the red window never reached the camera's client";
  test::SaveScreenshot("merrow-playing-desktop");

  EXPECT_EQ(dll_.CaptureExecute(3), 1);
  EXPECT_EQ(dll_.GetMenuState(), 0x0) << "paused";
  EXPECT_EQ(dll_.CaptureExecute(4), 1);
  EXPECT_EQ(dll_.GetMenuState(), 0x3) << "stop-or-play stops a paused engine";
  graph.Stop();

  EXPECT_EQ(dll_.ShowToolBar(0), 1);
  EXPECT_EQ(dll_.IsShowToolBar(), 0);
  EXPECT_EQ(dll_.ShowToolBar(1), 1);
  EXPECT_EQ(dll_.IsShowToolBar(), 1);
  EXPECT_EQ(dll_.SetForegroundWindow(), 1);
  EXPECT_EQ(dll_.Finalize(), 1);
  // The same word as before the first Initialize: the library is back in its uninitialised state.
  EXPECT_EQ(dll_.GetMenuState(), 0x22);
}

TEST_F(MerrowApiTest, StoredSettingIsRestoredAndWrittenBackUnchanged) {
  // The library in this process is finalised by now, so it does not write over the file while the
  // child uses it.
  test::WriteWholeFile(test::AppSettingsPath(), kRegionSetting);
  // In another process: start, which loads the setting, and end, which writes it again.
  test::ChildProcess host;
  ASSERT_TRUE(host.Start("merrow_host.exe", "restart"));
  ASSERT_EQ(host.Wait(60000), 0x201) << "the host reports the capture-state word: stopped region source";
  // The whole text is compared, so section order, line ends and the empty ProfComment must survive
  // the round trip too.
  EXPECT_EQ(test::ReadWholeFile(test::AppSettingsPath()), kRegionSetting);
}

TEST_F(MerrowApiTest, CorruptSettingFallsBackToTheDefault) {
  // The text repeats a section and has none of the keys a stored setting carries.
  test::WriteWholeFile(test::AppSettingsPath(), "[DSTINFO]\r\nx=1\r\n[DSTINFO]\r\n");
  BoxCatcher catcher("Pavoluna", IDOK);
  ASSERT_EQ(dll_.Initialize(owner_), 1) << "the application still starts";
  const auto box = catcher.Result();
  ASSERT_TRUE(box.found);
  // Position 0 means the message begins with the quoted path of the settings file.
  EXPECT_EQ(box.text.find("\"" + test::AppSettingsPath() + "\""), 0u) << box.text;
  EXPECT_EQ(dll_.GetCaptureState(), 0x201);
  EXPECT_EQ(dll_.Finalize(), 1);
  EXPECT_NE(test::ReadWholeFile(test::AppSettingsPath()).find("Video_Width=640\r\n"), std::string::npos) << "the default is stored";
}

TEST_F(MerrowApiTest, MissingHelpFileIsNamedInFull) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(dll_.module, self, MAX_PATH);
  std::string help = self;
  // The help file is expected in the directory of the DLL itself, so the path is built from the
  // module's file name.
  help = help.substr(0, help.find_last_of('\\')) + "\\Tollan.chm";
  const std::string moved = help + ".away";
  // False when there was no help file to begin with; then there is nothing to move back at the
  // end.
  const bool hadHelp = MoveFileA(help.c_str(), moved.c_str()) != FALSE;
  BoxCatcher catcher("Pavoluna", IDOK);
  EXPECT_EQ(dll_.ShowHelp(owner_), 0);
  EXPECT_EQ(catcher.Result().text.find("\"" + help + "\""), 0u);
  if (hadHelp) MoveFileA(moved.c_str(), help.c_str());
}

}  // namespace
}  // namespace halvik
