// The window picker with real mouse and keyboard input over windows of another process
// (picker_targets): each newly found window is outlined and reported once, a frame and its
// only child with the same rectangle count once, a press picks the window under the
// cursor (the last reported one when the cursor is over one of our own windows), and
// Escape or a button release cancel. The picker's loop runs on the test's main thread;
// a driver thread gives the input, as a user would while the loop waits.
#include "control/ui/capture_window_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/skin/tests/skin_test_util.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik::ui {
namespace {

constexpr UINT kReportMessage = 1046;
constexpr UINT kAskLastWindow = WM_APP + 1;
constexpr COLORREF kTargetGreen = RGB(0, 160, 0);

std::mutex g_reportsLock;
std::vector<HWND> g_reports;
CGetCaptureWindowHandle* g_picker = nullptr;

// Stands in for the page: records reports and answers the driver's question about the
// picker's state on the picker's own thread.
LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReportMessage) {
    std::lock_guard lock(g_reportsLock);
    g_reports.push_back(reinterpret_cast<HWND>(wParam));
    return 0;
  }
  if (message == kAskLastWindow) return g_picker ? reinterpret_cast<LRESULT>(g_picker->LastWindow()) : 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<HWND> Reports() {
  std::lock_guard lock(g_reportsLock);
  return g_reports;
}

// Waits on the driver thread (nothing of its own to pump) for a condition.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

void Button(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

POINT Centre(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return color;
}

class PickerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    targets_ = new halvik::test::ChildProcess;
    const std::string ready = halvik::test::UniqueTag("picker-targets");
    ASSERT_TRUE(targets_->Start("picker_targets.exe", ready + " 700 100"));
    ASSERT_TRUE(halvik::test::WaitForNamedEvent(ready, 20000));
    frame_ = FindWindowA("HalvikPickerTarget", "PickerFrame");
    other_ = FindWindowA("HalvikPickerTarget", "PickerOther");
    child_ = FindWindowExA(frame_, nullptr, "Static", "PickerChild");
  }
  static void TearDownTestSuite() {
    delete targets_;
    targets_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(frame_ && other_ && child_);
    // The picker finds the frame until a test enables its child.
    EnableWindow(child_, FALSE);
    WNDCLASSA cls{};
    cls.lpfnWndProc = PageProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "HalvikPickerPage";
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    RegisterClassA(&cls);
    page_ = CreateWindowExA(0, cls.lpszClassName, "page", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                            nullptr, cls.hInstance, nullptr);
    ASSERT_TRUE(page_);
    SetForegroundWindow(page_);
    test::MouseMove(Centre(page_));
    std::lock_guard lock(g_reportsLock);
    g_reports.clear();
  }
  void TearDown() override {
    Button(MOUSEEVENTF_LEFTUP);
    test::PumpFor(20);
    DestroyWindow(page_);
  }

  // Runs the picker on this thread while `drive` gives input on another. Should the
  // input not end the loop (a failed step), a release posted to the page ends it and the
  // test fails.
  bool RunPicker(CGetCaptureWindowHandle& picker, const std::function<void()>& drive) {
    std::atomic<bool> running{true};
    bool forced = false;
    std::thread driver([&] {
      drive();
      if (WaitFor([&] { return !running.load(); }, 3000)) return;
      forced = true;
      PostMessageA(page_, WM_RBUTTONUP, 0, 0);
    });
    g_picker = &picker;
    const POINT start = Centre(page_);
    const bool ran = picker.Run(start.x, start.y);
    running = false;
    driver.join();
    g_picker = nullptr;
    EXPECT_FALSE(forced) << "the input did not end the loop";
    return ran;
  }

  HWND AskLastWindow() const { return reinterpret_cast<HWND>(SendMessageA(page_, kAskLastWindow, 0, 0)); }
  static bool Reported(HWND window) {
    const auto reports = Reports();
    return std::find(reports.begin(), reports.end(), window) != reports.end();
  }

  static halvik::test::ChildProcess* targets_;
  static HWND frame_, child_, other_;
  HWND page_ = nullptr;
};

halvik::test::ChildProcess* PickerTest::targets_ = nullptr;
HWND PickerTest::frame_ = nullptr;
HWND PickerTest::child_ = nullptr;
HWND PickerTest::other_ = nullptr;

TEST_F(PickerTest, ReportsEachNewWindowOnceAndPicksTheClickedOne) {
  // A title with Japanese (ソ and 表 end in the byte of a backslash in Shift-JIS) and a
  // character that neither 932 nor 1252 holds: the picker keeps it whole.
  const std::wstring title = L"PickerOther ソ表 \u2713";
  ASSERT_TRUE(SetWindowTextW(other_, title.c_str()));
  struct TitleBack {
    ~TitleBack() { SetWindowTextW(other_, L"PickerOther"); }
  } titleBack;
  CGetCaptureWindowHandle picker(page_);
  picker.SetNotify(page_, kReportMessage);
  bool childFound = false, frameRed = false, insideShows = false;
  std::vector<HWND> whileOverFrame;
  const bool ran = RunPicker(picker, [&] {
    const POINT overFrame = Centre(frame_);
    test::MouseMove(overFrame);
    if (!WaitFor([] { return Reported(frame_); })) return;
    // The child now covers the frame with the same rectangle: found, not reported.
    PostMessageA(frame_, WM_APP, 0, 0);
    test::MouseMove({overFrame.x + 20, overFrame.y + 10});
    childFound = WaitFor([&] { return AskLastWindow() == child_; });
    // The report of a found window is sent before the picker answers the question above.
    whileOverFrame = Reports();

    test::MouseMove(Centre(other_));
    if (!WaitFor([] { return Reported(other_); })) return;
    RECT target{};
    GetWindowRect(other_, &target);
    // Only the frame's red outline shows; inside it, the target itself.
    WaitFor([&] { return ScreenPixel(target.left + 3, (target.top + target.bottom) / 2) == RGB(255, 0, 0); }, 2000);
    frameRed = ScreenPixel(target.left + 3, (target.top + target.bottom) / 2) == RGB(255, 0, 0);
    insideShows = ScreenPixel((target.left + target.right) / 2, (target.top + target.bottom) / 2) == kTargetGreen;
    halvik::test::SaveScreenshot("picker_highlight_frame");
    WaitFor([&] { return AskLastWindow() == other_; });
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(childFound);
  EXPECT_EQ(whileOverFrame, std::vector<HWND>{frame_});
  // Under Xvfb a late pointer event can carry the cursor back over the frame for a moment
  // (the child is then new again and reported); the last report is still the target.
  const std::vector<HWND> reports = Reports();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0], frame_);
  EXPECT_EQ(reports.back(), other_);
  EXPECT_EQ(std::adjacent_find(reports.begin(), reports.end()), reports.end());
  EXPECT_TRUE(frameRed);
  EXPECT_TRUE(insideShows);
  EXPECT_TRUE(picker.Picked());
  EXPECT_EQ(picker.LastWindow(), other_);
  EXPECT_EQ(picker.Title(), title);
}

TEST_F(PickerTest, APressOverOurOwnWindowPicksTheLastReportedOne) {
  CGetCaptureWindowHandle picker(page_);
  picker.SetNotify(page_, kReportMessage);
  bool backOnPage = false;
  const bool ran = RunPicker(picker, [&] {
    test::MouseMove(Centre(other_));
    if (!WaitFor([] { return Reported(other_); })) return;
    test::MouseMove(Centre(page_));
    backOnPage = WaitFor([&] { return AskLastWindow() == page_; });
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(backOnPage);
  EXPECT_EQ(Reports(), std::vector<HWND>{other_});
  EXPECT_TRUE(picker.Picked());
  EXPECT_EQ(picker.LastWindow(), other_);
}

TEST_F(PickerTest, EscapeAndButtonReleasesCancel) {
  struct Case {
    const char* name;
    std::function<void()> cancel;
  };
  const Case cases[] = {
      {"escape", [] { test::KeyPress(VK_ESCAPE); }},
      {"left release", [] { Button(MOUSEEVENTF_LEFTUP); }},
      {"right release",
       [] {
         Button(MOUSEEVENTF_RIGHTDOWN);
         Button(MOUSEEVENTF_RIGHTUP);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(g_reportsLock);
      g_reports.clear();
    }
    test::MouseMove(Centre(page_));
    CGetCaptureWindowHandle picker(page_);
    picker.SetNotify(page_, kReportMessage);
    bool reported = false;
    const bool ran = RunPicker(picker, [&] {
      test::MouseMove(Centre(other_));
      reported = WaitFor([] { return Reported(other_); });
      c.cancel();
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(picker.Picked());
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(PickerTest, DoesNotStartWithoutACaptureWindow) {
  CGetCaptureWindowHandle picker(nullptr);
  EXPECT_FALSE(picker.Run(10, 10));
  EXPECT_FALSE(picker.Picked());
}

}  // namespace
}  // namespace halvik::ui
