// Sliders driven with real mouse input: the own drag, paging on the channel, jump mode,
// press and release notices, and the skinned painting read back from pixels.
#include "control/skin/slider.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "control/skin/tests/recording_dialog.h"
#include "control/skin/tests/skin_test_util.h"

namespace halvik::ui {
namespace {

using test::PumpUntil;

// The fixture makes a new dialog for each test, so recorded scrolls and notices start empty. The
// slider object is local to the test and is attached to one of host_'s trackbars.
class SliderTest : public testing::Test {
 protected:
  // Real mouse input goes to the window under the cursor, so the dialog must be visible and in
  // front before a test presses. The cursor is parked at (5, 5), outside the dialog at (100, 100),
  // so that it does not start out over a slider.
  void SetUp() override {
    ASSERT_TRUE(host_.Create(nullptr));
    SetWindowPos(host_.Hwnd(), HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(host_.Hwnd());
    test::MouseMove(POINT{5, 5});
    test::PumpFor(50);
  }
  // An ASSERT can leave a test in the middle of a drag; without this the button would still be
  // down when the next test starts.
  void TearDown() override { test::MouseUp(); }

  // With range 0 to 100 and page 10, a position reads as a percentage of the travel and one page
  // moves it by 10. The pumping lets pending messages run before a test measures the thumb.
  void Prepare(QS_CSliderCtrlSP& slider, UINT modes, int pos) {
    ASSERT_TRUE(slider.Attach(host_.Item(1020)));
    SendMessageA(slider.Hwnd(), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(slider.Hwnd(), TBM_SETPAGESIZE, 0, 10);
    SendMessageA(slider.Hwnd(), TBM_SETPOS, TRUE, pos);
    slider.SetMode(modes);
    test::PumpFor(30);
  }
  // The trackbar answers in client coordinates while the mouse helpers take screen points. The
  // result goes stale as soon as the position changes, so measure again before every press.
  POINT ThumbCentre(HWND slider) const {
    RECT thumb{};
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    return test::ScreenPoint(slider, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  }
  // The drag is over: the slider lets go of the mouse.
  bool Released(const QS_CSliderCtrlSP& slider) {
    // GetCapture reports just the calling thread's capture, which serves here because the slider's
    // window was created on this thread.
    return PumpUntil([&] { return !slider.Dragging() && GetCapture() == nullptr; });
  }
  bool Ended() {
    // Input arrives asynchronously, hence the wait. The empty check must come first, since back()
    // on an empty vector is undefined.
    return PumpUntil([&] { return !host_.scrolls.empty() && host_.scrolls.back().code == TB_ENDTRACK; });
  }

  test::RecordingDialog host_;
};

TEST_F(SliderTest, OwnDragPostsThumbTrackThenEndTrackAndClampsToTheRange) {
  QS_CSliderCtrlSP slider;
  Prepare(slider, QS_CSliderCtrlSP::kNotify | QS_CSliderCtrlSP::kOwnDrag, 50);
  const POINT start = ThumbCentre(slider.Hwnd());
  test::MouseMove(start);
  test::MouseDownAt(start);
  // Moving before the slider has seen the press would be plain hovering, so the test waits for the
  // drag to begin.
  ASSERT_TRUE(PumpUntil([&] { return slider.Dragging(); }));
  EXPECT_TRUE(test::MoveUntil(POINT{start.x + 30, start.y}, [&] { return !host_.scrolls.empty() && slider.Pos() > 50; }));
  // The point also lies 40 pixels lower, so the drag has to go on following a cursor that has left
  // the control.
  const POINT beyond{start.x + 600, start.y + 40};  // far beyond the end
  EXPECT_TRUE(test::MoveUntil(beyond, [&] { return slider.Pos() == 100; }));
  test::MouseUpAt(beyond);
  ASSERT_TRUE(Ended());
  ASSERT_TRUE(Released(slider));
  EXPECT_EQ(slider.Pos(), 100) << "clamped to the range";
  // At least three scrolls: one for the first move, one for reaching the end of the range and the
  // closing TB_ENDTRACK.
  ASSERT_GE(host_.scrolls.size(), 3u);
  for (size_t i = 0; i + 1 < host_.scrolls.size(); ++i) EXPECT_EQ(host_.scrolls[i].code, TB_THUMBTRACK);
  // The last entry is the end notice, so the one before it is the final tracking notice and must
  // already carry the clamped position.
  EXPECT_EQ(host_.scrolls[host_.scrolls.size() - 2].pos, 100);
  EXPECT_EQ(host_.sliderNotices, (std::vector<UINT>{kSliderPressNotify, kSliderReleaseNotify}));

  // And back below the start of the range.
  host_.scrolls.clear();
  const POINT thumb = ThumbCentre(slider.Hwnd());
  test::MouseMove(thumb);
  test::MouseDownAt(thumb);
  ASSERT_TRUE(PumpUntil([&] { return slider.Dragging(); }));
  // A start.x of 700 gives 100, and one of 250 gives 0 rather than a negative coordinate.
  const POINT before{start.x > 600 ? start.x - 600 : 0, start.y};  // far before the start, on the screen
  EXPECT_TRUE(test::MoveUntil(before, [&] { return slider.Pos() == 0; }));
  test::MouseUpAt(before);
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(Released(slider));
  EXPECT_EQ(slider.Pos(), 0);
}

TEST_F(SliderTest, APressOnTheChannelPagesTowardTheCursorUntilItIsReached) {
  QS_CSliderCtrlSP slider;
  Prepare(slider, QS_CSliderCtrlSP::kOwnDrag, 80);
  RECT channel{};
  SendMessageA(slider.Hwnd(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  const POINT thumb = ThumbCentre(slider.Hwnd());
  // A point about a third of the way along the channel, left of the thumb.
  const POINT target = test::ScreenPoint(slider.Hwnd(), channel.left + (channel.right - channel.left) / 3, 0);
  // A third of the channel lies near position 33, so pages of 10 down from 80 should stop around
  // 40 or 30.
  const POINT press{target.x, thumb.y};
  test::MouseMove(press);
  test::MouseDownAt(press);
  // Paging stops once the thumb is under the cursor; the position then stays put.
  ASSERT_TRUE(PumpUntil([&] {
    // The thumb is measured again on each poll because it moves with every page. The wait ends
    // when its centre is within a pixel of the cursor or left of it, or when the thumb covers the
    // cursor.
    RECT t{};
    SendMessageA(slider.Hwnd(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&t));
    POINT c{target.x, thumb.y};
    ScreenToClient(slider.Hwnd(), &c);
    return c.x >= (t.left + t.right) / 2 - 1 || PtInRect(&t, c);
  }));
  // Paging that failed to stop would have time to move further here, and the checks below would
  // then see it.
  test::PumpFor(250);
  const int reached = slider.Pos();
  test::MouseUpAt(press);
  ASSERT_TRUE(Ended());
  ASSERT_TRUE(Released(slider));
  EXPECT_LT(reached, 80);
  EXPECT_EQ((80 - reached) % 10, 0) << "whole pages only";
  EXPECT_GT(reached, 10);
  for (size_t i = 0; i + 1 < host_.scrolls.size(); ++i) EXPECT_EQ(host_.scrolls[i].code, TB_PAGEUP);
  // The end notice is not a step, so it is subtracted: going from 80 to 40 takes four page notices
  // and leaves five entries.
  EXPECT_EQ(static_cast<int>(host_.scrolls.size()) - 1, (80 - reached) / 10) << "one notice per step";
  EXPECT_TRUE(host_.sliderNotices.empty()) << "notify mode is off";
}

TEST_F(SliderTest, JumpModeMovesTheThumbToTheCursorAtOnce) {
  QS_CSliderCtrlSP slider;
  Prepare(slider, QS_CSliderCtrlSP::kJump | QS_CSliderCtrlSP::kOwnDrag, 0);
  RECT channel{}, thumb{};
  SendMessageA(slider.Hwnd(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  SendMessageA(slider.Hwnd(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  // The thumb's centre travels from half a thumb inside one end of the channel to half a thumb
  // inside the other. For a channel from 10 to 210 and a thumb 20 wide, half is 10 and the middle
  // is 10 + 10 + 180 / 2 = 110.
  const int half = (thumb.right - thumb.left) / 2;
  // The middle of the thumb's travel is position 50.
  const int middle = channel.left + half + (channel.right - channel.left - 2 * half) / 2;
  const POINT press = test::ScreenPoint(slider.Hwnd(), middle, (thumb.top + thumb.bottom) / 2);
  test::MouseMove(press);
  test::MouseDownAt(press);
  EXPECT_TRUE(PumpUntil([&] { return !host_.scrolls.empty(); }));
  // Converting pixels to positions rounds, so a difference of up to 2 is accepted.
  EXPECT_NEAR(slider.Pos(), 50, 2);
  test::MouseUpAt(press);
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(Released(slider));
}

TEST_F(SliderTest, SkinnedSliderPaintsCapsFillAndThumbAtItsOwnHeight) {
  constexpr COLORREF kLeft = RGB(255, 255, 0), kRight = RGB(0, 255, 255), kMiddle = RGB(128, 128, 128);
  constexpr COLORREF kThumb = RGB(255, 0, 0), kFill = RGB(0, 255, 0);
  QS_CSliderCtrlWithCustomDraw slider;
  ASSERT_TRUE(slider.Attach(host_.Item(1021)));
  // Every part has its own solid colour, so a single pixel tells which bitmap was painted there.
  slider.SetSkinBitmaps(test::SolidBitmap(kLeft, 3, 11), test::SolidBitmap(kRight, 3, 11),
                        test::SolidBitmap(kMiddle, 4, 11), test::SolidBitmap(kThumb, 7, 9),
                        test::SolidBitmap(kFill, 2, 2));
  slider.EnableFill(true);
  SendMessageA(slider.Hwnd(), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageA(slider.Hwnd(), TBM_SETPOS, TRUE, 50);
  RECT client{};
  GetClientRect(slider.Hwnd(), &client);
  EXPECT_EQ(client.bottom, 11) << "the slider takes the middle bitmap's height";
  RECT thumb{};
  SendMessageA(slider.Hwnd(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  const int centre = (thumb.left + thumb.right) / 2;
  // Painting happens later, from the message loop; once the thumb's colour shows, the other pixels
  // can be read without waiting.
  ASSERT_TRUE(PumpUntil([&] { return test::PixelAt(slider.Hwnd(), centre, 5) == kThumb; }));
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), 0, 5), kLeft);
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), client.right - 1, 5), kRight);
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), centre / 2, 5), kFill) << "filled up to the thumb";
  // Margins of 4 and 5 in a height of 11 leave two rows for the fill, 4 and 5. Rows 2 and 6
  // therefore show the middle bitmap.
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), centre / 2, 2), kMiddle) << "top fill margin is 4";
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), centre / 2, 6), kMiddle) << "bottom fill margin is 5";
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), centre / 2, 4), kFill);
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), (centre + client.right) / 2, 5), kMiddle) << "no fill right of the thumb";
  // (11 - 9) / 2 = 1, so the thumb covers rows 1 to 9 and row 0 stays background.
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), centre, 0), kMiddle) << "the 9-high thumb is centred in 11";
  EXPECT_EQ(test::PixelAt(slider.Hwnd(), centre, 1), kThumb);
}

}  // namespace
}  // namespace halvik::ui
