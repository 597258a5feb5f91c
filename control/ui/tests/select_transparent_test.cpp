// The region overlay as the capture-method page uses it, driven with real mouse and
// keyboard input: layered at alpha 128, resized by its edges within 20 × 20 and the
// screen, moved by its body, every change reported only while it is shown, and never
// closed by Enter or Escape.
#include "control/ui/select_transparent_dlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "control/skin/tests/skin_test_util.h"
#include "control/core/messages.h"
#include "tests/support/box_catcher.h"
#include "tests/support/screenshot.h"

namespace halvik::ui {
namespace {

using test::MouseMove;
using test::MouseUp;
using test::PumpFor;
using test::PumpUntil;

constexpr UINT kChangeMessage = 1045;

// Stands in for the page: records the change messages and the region each one showed.
struct Change {
  WPARAM kind;
  RECT region;
};
std::vector<Change>* g_changes = nullptr;
CSelectTransparentDlg* g_overlay = nullptr;

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kChangeMessage && g_changes && g_overlay) {
    g_changes->push_back({wParam, g_overlay->Region()});
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A button event that carries its own position: under Xvfb a late pointer event of an
// earlier move can put the cursor back for a moment, and a bare press or release would
// land wherever that left it.
void ButtonAt(POINT screen, DWORD button) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1) + 1;
  input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1) + 1;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
  SendInput(1, &input, sizeof input);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

class OverlayTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA cls{};
    cls.lpfnWndProc = PageProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "HalvikOverlayPage";
    RegisterClassA(&cls);
    page_ = CreateWindowExA(0, cls.lpszClassName, "page", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                            cls.hInstance, nullptr);
    ASSERT_TRUE(page_);
    g_changes = &changes_;
    g_overlay = &overlay_;
    ASSERT_TRUE(overlay_.Start(page_));
    overlay_.SetNotify(page_, kChangeMessage);
    overlay_.MoveTo({100, 100, 400, 400});
  }
  void TearDown() override {
    MouseUp();
    PumpFor(20);
    g_changes = nullptr;
    g_overlay = nullptr;
    DestroyWindow(overlay_.Hwnd());
    DestroyWindow(page_);
  }

  void ShowAt(const RECT& region) {
    overlay_.MoveTo(region);
    overlay_.Show(true);
    PumpUntil([this] { return overlay_.Shown(); });
    PumpFor(50);
    changes_.clear();
  }

  // Presses at a client point, moves to a screen point and releases there. The input
  // comes from another thread, because a body drag runs the system's own move loop inside
  // this thread until the button is released; this thread pumps until the overlay has let
  // go of the mouse.
  void Drag(POINT clientFrom, POINT screenTo) {
    const POINT from = test::ScreenPoint(overlay_.Hwnd(), clientFrom.x, clientFrom.y);
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> done{false};
    std::thread driver([&] {
      MouseMove(from);
      ButtonAt(from, MOUSEEVENTF_LEFTDOWN);
      WaitForCapture(uiThread);
      MouseMove(screenTo);
      ButtonAt(screenTo, MOUSEEVENTF_LEFTUP);
      done = true;
    });
    PumpUntil([&] { return done.load() && CaptureOf(uiThread) == nullptr; }, 10000);
    driver.join();
    PumpFor(150);
  }

  static HWND CaptureOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info)) return nullptr;
    return info.hwndCapture ? info.hwndCapture : (info.flags & GUI_INMOVESIZE ? info.hwndMoveSize : nullptr);
  }
  static void WaitForCapture(DWORD thread) {
    const DWORD start = GetTickCount();
    while (!CaptureOf(thread) && GetTickCount() - start < 2000) Sleep(10);
  }

  HWND page_ = nullptr;
  CSelectTransparentDlg overlay_;
  std::vector<Change> changes_;
};

TEST_F(OverlayTest, StartsHiddenLayeredAtHalfAlphaAndTopmost) {
  EXPECT_FALSE(overlay_.Shown());
  const LONG_PTR exStyle = GetWindowLongPtrA(overlay_.Hwnd(), GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_LAYERED);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongPtrA(overlay_.Hwnd(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(overlay_.Hwnd(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(flags & LWA_ALPHA);
  const RECT region = overlay_.Region();
  EXPECT_EQ(region.left, 100);
  EXPECT_EQ(region.top, 100);
  EXPECT_EQ(Width(region), 300);
  EXPECT_EQ(Height(region), 300);
}

TEST_F(OverlayTest, ReportsChangesOnlyWhileShown) {
  overlay_.MoveTo({120, 120, 420, 420});
  PumpFor(50);
  EXPECT_TRUE(changes_.empty());

  ShowAt({100, 100, 400, 400});
  overlay_.MoveTo({150, 160, 450, 460});
  ASSERT_FALSE(changes_.empty());
  EXPECT_EQ(changes_.back().kind, CSelectTransparentDlg::kMoved);
  EXPECT_EQ(changes_.back().region.left, 150);
  changes_.clear();
  overlay_.MoveTo({150, 160, 350, 300});
  ASSERT_FALSE(changes_.empty());
  EXPECT_EQ(changes_.back().kind, CSelectTransparentDlg::kSized);
  EXPECT_EQ(Width(changes_.back().region), 200);

  overlay_.Show(false);
  changes_.clear();
  overlay_.MoveTo({10, 10, 100, 100});
  EXPECT_TRUE(changes_.empty());
}

TEST_F(OverlayTest, PaintsRedBorderOneInsideTheEdgeOnWhite) {
  ShowAt({100, 100, 400, 400});
  // Read from the window's own surface: the alpha blend is up to the display.
  struct Probe {
    int x, y;
    COLORREF color;
  };
  const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0);
  for (const Probe& p : {Probe{0, 150, white}, Probe{1, 150, red}, Probe{5, 150, red}, Probe{6, 150, white},
                         Probe{150, 150, white}, Probe{298, 150, red}, Probe{299, 150, white}, Probe{150, 3, red}}) {
    EXPECT_EQ(test::PixelAt(overlay_.Hwnd(), p.x, p.y), p.color) << p.x << "," << p.y;
  }
  halvik::test::SaveScreenshot("region_overlay_desktop");
}

TEST_F(OverlayTest, EdgeDragsStayWithinTwentyAndTheScreen) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Right edge dragged far left: the width stops at 20, the left edge stays.
  ShowAt({300, 300, 600, 600});
  Drag({298, 150}, {100, 450});
  RECT region = overlay_.Region();
  EXPECT_EQ(region.left, 300);
  EXPECT_EQ(Width(region), 20);
  EXPECT_EQ(Height(region), 300);
  ASSERT_FALSE(changes_.empty());
  EXPECT_EQ(changes_.back().kind, CSelectTransparentDlg::kSized);

  // Bottom-right corner of an overlay that starts above and left of the screen, dragged
  // to the far corner: the size stops at the screen's.
  ShowAt({-300, -300, 10, 10});
  Drag({308, 308}, {screenWidth - 1, screenHeight - 1});
  region = overlay_.Region();
  EXPECT_EQ(Width(region), screenWidth);
  EXPECT_EQ(Height(region), screenHeight);
  EXPECT_EQ(region.left, -300);

  // Top edge dragged down past the bottom: the height stops at 20, the bottom stays.
  ShowAt({200, 200, 500, 500});
  Drag({150, 2}, {350, 900});
  region = overlay_.Region();
  EXPECT_EQ(Height(region), 20);
  EXPECT_EQ(region.bottom, 500);
}

TEST_F(OverlayTest, BodyDragMovesAndReportsEachMove) {
  ShowAt({200, 200, 500, 500});
  Drag({150, 150}, {350 + 60, 350 + 40});
  const RECT region = overlay_.Region();
  EXPECT_EQ(region.left, 260);
  EXPECT_EQ(region.top, 240);
  EXPECT_EQ(Width(region), 300);
  ASSERT_FALSE(changes_.empty());
  EXPECT_EQ(changes_.back().kind, CSelectTransparentDlg::kMoved);
  EXPECT_EQ(changes_.back().region.left, 260);
}

TEST_F(OverlayTest, EnterAndEscapeLeaveItOpen) {
  ShowAt({200, 200, 500, 500});
  SetForegroundWindow(overlay_.Hwnd());
  SetFocus(overlay_.Hwnd());
  ASSERT_TRUE(PumpUntil([this] { return GetFocus() == overlay_.Hwnd(); }, 2000));
  for (const WORD key : {VK_RETURN, VK_ESCAPE}) {
    test::KeyPress(key);
    PumpUntil([] { return !(GetAsyncKeyState(VK_RETURN) & 0x8000) && !(GetAsyncKeyState(VK_ESCAPE) & 0x8000); });
    PumpFor(100);
    EXPECT_TRUE(IsWindow(overlay_.Hwnd())) << key;
    EXPECT_TRUE(overlay_.Shown()) << key;
  }
}

// An owner that is gone makes the window impossible to create: the user is told with the
// initialisation error and its code, and the page goes on without an overlay.
TEST(OverlayStart, FailureShowsTheInitialisationError) {
  const HWND gone = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(gone);
  DestroyWindow(gone);
  halvik::test::BoxCatcher catcher("Pavoluna", IDOK);
  CSelectTransparentDlg overlay;
  EXPECT_FALSE(overlay.Start(gone));
  const halvik::test::CaughtBox box = catcher.Result();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, control::ErrorBoxText(control::kMsgInitFailed, nullptr, 140000));
  EXPECT_NE(box.text.find("222e0"), std::string::npos);
  EXPECT_EQ(overlay.Hwnd(), nullptr);
}

}  // namespace
}  // namespace halvik::ui
