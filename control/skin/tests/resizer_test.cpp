// Edge-drag resizing of a frameless window, driven with real mouse input: each zone
// drags its own edges, the size stays within minimum and maximum, and a drag faster than
// the apply timer still ends at the final size.
#include "control/skin/size_change_wnd.h"

#include <gtest/gtest.h>

#include "control/skin/tests/skin_test_util.h"

namespace halvik::ui {
namespace {

using test::PumpUntil;

// Feeds a frameless window's messages to a QS_CSizeChangeWndProc through g_resizer and compares
// the rectangles that drags leave behind. QuickDrag posts the mouse messages directly to the
// window, while UserDrag injects real input and follows the window's progress. The pointer is null
// while the window is created and destroyed, so DefWindowProcA alone answers then. The expected
// numbers follow from a start at (200, 200) with size 300 × 200 and limits of 200 × 150 and 500 ×
// 400.
QS_CSizeChangeWndProc* g_resizer = nullptr;

LRESULT CALLBACK FramelessProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // TRUE for WM_SETCURSOR stops further processing, which could replace the cursor the resizer has
  // set; the other handled messages answer 0.
  if (g_resizer && g_resizer->Handle(message, wParam, lParam)) return message == WM_SETCURSOR ? TRUE : 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

class ResizerTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA cls{};
    cls.lpfnWndProc = FramelessProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "HalvikResizerTest";
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    // The class stays registered after the first test. Later calls fail because the name exists,
    // and the window is then made from that first registration.
    RegisterClassA(&cls);
    window_ = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200, nullptr, nullptr,
                              cls.hInstance, nullptr);
    ASSERT_TRUE(window_);
    QS_CSizeChangeWndProc::Params params;
    params.minSize = SIZE{200, 150};
    params.maxSize = SIZE{500, 400};
    params.timerId = 1000;
    resizer_.Init(window_, params);
    // Set only after Init, so that no message reaches a resizer without its window and limits.
    g_resizer = &resizer_;
    test::PumpFor(20);
  }
  void TearDown() override {
    // A failed test may leave the button down, which would disturb the next one, so it is released
    // first.
    test::MouseUp();
    g_resizer = nullptr;
    DestroyWindow(window_);
  }

  // Press, two moves and release, all queued before any is handled: the drag is over
  // before the 80 ms timer can apply anything.
  RECT QuickDrag(POINT client, POINT delta) {
    // The casts keep the low 16 bits of a negative coordinate: 295 - 300 = -5 is packed as 0xFFFB
    // and reads as -5 again when taken as signed.
    const auto at = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
    PostMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(client.x, client.y));
    PostMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, at(client.x + delta.x / 2, client.y + delta.y / 2));
    PostMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, at(client.x + delta.x, client.y + delta.y));
    PostMessageA(window_, WM_LBUTTONUP, 0, at(client.x + delta.x, client.y + delta.y));
    // An empty queue alone is not enough: the drag has ended only when the mouse capture is gone
    // as well.
    PumpUntil([&] {
      MSG queued;
      return !PeekMessageA(&queued, window_, 0, 0, PM_NOREMOVE) && GetCapture() == nullptr;
    });
    return Rect();
  }
  RECT Rect() const {
    RECT rect{};
    GetWindowRect(window_, &rect);
    return rect;
  }

  // A drag by real mouse input, driven until the window reaches `expected` and the capture
  // is released; the rectangle it ends at.
  RECT UserDrag(POINT client, POINT delta, const RECT& expected) {
    // Converted once before the press, because the client origin moves with the window during a
    // drag of the left or top edge or of the whole window.
    const POINT from = test::ScreenPoint(window_, client.x, client.y);
    const bool dragged = test::Drag(
        from, POINT{from.x + delta.x, from.y + delta.y}, [&] { return resizer_.Resizing() || resizer_.Moving(); },
        [&] {
          const RECT rect = Rect();
          return EqualRect(&rect, &expected) != FALSE;
        });
    // An EXPECT is needed here, since the ASSERT macros return without a value and this method
    // returns a rectangle.
    EXPECT_TRUE(dragged) << "the window never reached the drag's end";
    EXPECT_FALSE(resizer_.Resizing() || resizer_.Moving());
    return Rect();
  }

  HWND window_ = nullptr;
  QS_CSizeChangeWndProc resizer_;
};

TEST_F(ResizerTest, EachZoneDragsItsEdgesWithinMinimumAndMaximum) {
  // Limits act on the size, and the edge that is not dragged stays put. Beyond the maximum, 300 +
  // 400 = 700 is cut to 500, so right is 200 + 500 = 700. For the top edge, 200 - 100 = 100 is
  // raised to 150, so top is 400 - 150 = 250 while bottom stays at 400.
  struct Case {
    const char* name;
    POINT client;
    POINT delta;
    RECT expected;
  } cases[] = {
      {"bottom-right corner beyond the maximum", {295, 195}, {400, 400}, {200, 200, 700, 600}},
      {"bottom-right corner below the minimum", {295, 195}, {-300, -300}, {200, 200, 400, 350}},
      {"left edge", {2, 100}, {-60, 0}, {140, 200, 500, 400}},
      {"top edge below the minimum", {150, 2}, {0, 100}, {200, 250, 500, 400}},
      {"top-left corner", {3, 3}, {-50, -40}, {150, 160, 500, 400}},
      {"right edge", {297, 100}, {35, 0}, {200, 200, 535, 400}},
      {"bottom edge", {150, 197}, {0, 25}, {200, 200, 500, 425}},
      {"top-right corner", {296, 4}, {20, -20}, {200, 180, 520, 400}},
      {"bottom-left corner", {4, 196}, {-20, 20}, {180, 200, 500, 420}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case counts from the same rectangle, so the previous drag has to be undone first.
    SetWindowPos(window_, nullptr, 200, 200, 300, 200, SWP_NOZORDER);
    const RECT got = QuickDrag(c.client, c.delta);
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.bottom, c.expected.bottom);
  }
}

TEST_F(ResizerTest, AUserDragsTheCornerWithTheMouse) {
  // The width grows to 300 + 60 = 360, but 200 + 500 = 700 exceeds the maximum height, so the
  // bottom stops at 200 + 400 = 600 although the cursor goes further.
  const RECT got = UserDrag(POINT{296, 196}, POINT{60, 500}, RECT{200, 200, 560, 600});
  EXPECT_EQ(got.right - got.left, 360);
  EXPECT_EQ(got.bottom - got.top, 400) << "limited by the maximum height";
  EXPECT_EQ(got.left, 200);
  EXPECT_EQ(got.top, 200);
}

TEST_F(ResizerTest, APressOutsideEveryZoneMovesTheWindow) {
  // A move adds the same delta to opposite edges: 200 + 30 and 500 + 30 across, 200 + 20 and 400 +
  // 20 down.
  const RECT expected{230, 220, 530, 420};
  const RECT got = UserDrag(POINT{150, 100}, POINT{30, 20}, expected);
  EXPECT_TRUE(EqualRect(&got, &expected)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
}

// The pairs sit on both sides of each border. A corner covers pixels 0 to 9, so (9, 9) belongs to
// it and (10, 2) to the top edge; an edge covers 0 to 4, so (10, 5) is outside. On the right of a
// 300 pixel width the edge starts at 295, and 294 is outside.
TEST_F(ResizerTest, ZonesAreTenPixelCornersAndFivePixelEdges) {
  struct Case {
    POINT client;
    int zone;
  } cases[] = {{{0, 0}, HTTOPLEFT},      {{9, 9}, HTTOPLEFT},        {{10, 2}, HTTOP},      {{10, 5}, HTNOWHERE},
               {{299, 0}, HTTOPRIGHT},   {{290, 9}, HTTOPRIGHT},     {{295, 100}, HTRIGHT}, {{294, 100}, HTNOWHERE},
               {{0, 199}, HTBOTTOMLEFT}, {{299, 199}, HTBOTTOMRIGHT}, {{4, 100}, HTLEFT},   {{150, 196}, HTBOTTOM},
               {{150, 100}, HTNOWHERE}};
  for (const Case& c : cases) EXPECT_EQ(resizer_.ZoneAt(c.client), c.zone) << c.client.x << "," << c.client.y;
}

TEST_F(ResizerTest, ADisabledResizerMovesTheWindowInstead) {
  resizer_.SetEnabled(false);
  // This point lies in the bottom-right corner zone, where an enabled resizer would change the
  // size. Here both corners of the window shift by (40, 30) instead.
  const RECT got = UserDrag(POINT{295, 195}, POINT{40, 30}, RECT{240, 230, 540, 430});
  EXPECT_EQ(got.left, 240);
  EXPECT_EQ(got.top, 230);
  EXPECT_EQ(got.right - got.left, 300);
  EXPECT_EQ(got.bottom - got.top, 200);
}

}  // namespace
}  // namespace halvik::ui
