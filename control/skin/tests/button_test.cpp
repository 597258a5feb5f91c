// Skinned buttons driven with real mouse input; the face on show is read from the
// button's pixels.
#include "control/skin/bmp_button.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "control/skin/group_button.h"
#include "control/skin/tests/recording_dialog.h"
#include "control/skin/tests/skin_test_util.h"

namespace halvik::ui {
namespace {

using test::PumpUntil;

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128), kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255), kWhite = RGB(255, 255, 255);

// Six faces in face order; a zero colour means no face.
std::vector<HBITMAP> Faces(std::initializer_list<COLORREF> colors, int width = 40, int height = 20) {
  std::vector<HBITMAP> faces;
  // Zero is tested as "no face", and RGB(0, 0, 0) is zero too, so black cannot serve as a face
  // colour in these tests.
  for (COLORREF color : colors) faces.push_back(color ? test::SolidBitmap(color, width, height) : nullptr);
  return faces;
}

class ButtonTest : public testing::Test {
 protected:
  // The input is real, so the host is raised to the foreground to receive it, and the cursor is
  // parked away from the controls so that no button starts out hovered.
  void SetUp() override {
    ASSERT_TRUE(host_.Create(nullptr));
    SetWindowPos(host_.Hwnd(), HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(host_.Hwnd());
    test::MouseMove(POINT{5, 5});  // away from every control
    test::PumpFor(50);
  }
  // Releases the button even when a test stopped at a failed ASSERT between press and release;
  // otherwise the next test would begin with it held down.
  void TearDown() override { test::MouseUp(); }

  // The centre of a control in screen coordinates.
  POINT Centre(HWND control) const {
    RECT rect{};
    GetClientRect(control, &rect);
    return test::ScreenPoint(control, rect.right / 2, rect.bottom / 2);
  }
  // Painting follows input through the message queue, so the pixel is polled while messages are
  // pumped. A point near the corner is enough because the faces are solid colours.
  bool Shows(HWND control, COLORREF color) {
    return PumpUntil([&] { return test::PixelAt(control, 3, 3) == color; });
  }
  // Searches every notice recorded so far, so it shows that a state was reported at some time, not
  // that it is the latest one or came in a given order.
  bool Notified(UINT id, int state) {
    return PumpUntil([&] {
      for (const auto& notice : host_.states) {
        if (notice.id == id && notice.state == state) return true;
      }
      return false;
    });
  }

  test::RecordingDialog host_;
};

// Walks one button through hover, press, release, leave and disable, checking both the notice and
// the colour. The zeros leave out the checked and focused faces.
TEST_F(ButtonTest, FacesFollowHoverPressAndReleaseAndEveryChangeIsReported) {
  QS_CBmpButton button;
  ASSERT_TRUE(button.Attach(host_.Item(1001)));
  // normal, checked, pressed, focused, disabled, hover
  button.SetFaceBitmaps(Faces({kRed, 0, kGreen, 0, kGrey, kBlue}));
  RECT size{};
  GetWindowRect(button.Hwnd(), &size);
  EXPECT_EQ(size.right - size.left, 40) << "the button takes its normal face's size";
  EXPECT_EQ(size.bottom - size.top, 20);
  EXPECT_TRUE(Shows(button.Hwnd(), kRed));

  const POINT centre = Centre(button.Hwnd());
  test::MouseMove(centre);
  EXPECT_TRUE(Notified(1001, QS_CBmpButton::kHover));
  EXPECT_TRUE(Shows(button.Hwnd(), kBlue));

  test::MouseDownAt(centre);
  EXPECT_TRUE(Notified(1001, QS_CBmpButton::kPressed));
  EXPECT_TRUE(Shows(button.Hwnd(), kGreen));
  EXPECT_EQ(host_.CommandCount(1001), 0) << "the command comes at release";

  test::MouseUpAt(centre);
  EXPECT_TRUE(PumpUntil([&] { return host_.CommandCount(1001) == 1; }));
  EXPECT_TRUE(Shows(button.Hwnd(), kBlue));

  test::MouseMove(POINT{5, 5});
  // Accepts any state other than hover, since the click may have left the focus on the button. Red
  // is expected either way, because there is no focused face and the normal one stands in for it.
  EXPECT_TRUE(PumpUntil([&] { return button.VisualState() != QS_CBmpButton::kHover; }));
  EXPECT_TRUE(Shows(button.Hwnd(), kRed));
  ASSERT_FALSE(host_.states.empty());
  EXPECT_EQ(host_.states.back().state, button.VisualState()) << "the last notice carries the state in use";

  EnableWindow(button.Hwnd(), FALSE);
  EXPECT_TRUE(Notified(1001, QS_CBmpButton::kDisabled));
  EXPECT_TRUE(Shows(button.Hwnd(), kGrey));
}

// Both cases hover a button without a hover face: unchecked it must stay red, checked it must stay
// yellow. Only the check state differs between the runs.
TEST_F(ButtonTest, AMissingFaceFallsBackToNormalOrChecked) {
  struct Case {
    const char* name;
    bool checked;
    COLORREF expected;
  };
  for (const Case& c : {Case{"unchecked", false, kRed}, Case{"checked", true, kYellow}}) {
    SCOPED_TRACE(c.name);
    QS_CBmpButton button;
    ASSERT_TRUE(button.Attach(host_.Item(1001)));
    // No hover face (0): hovering keeps the normal or checked face.
    button.SetFaceBitmaps(Faces({kRed, kYellow, kGreen, 0, kGrey, 0}));
    SendMessageA(button.Hwnd(), BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    test::MouseMove(Centre(button.Hwnd()));
    EXPECT_TRUE(PumpUntil([&] { return button.VisualState() == QS_CBmpButton::kHover; }));
    EXPECT_TRUE(Shows(button.Hwnd(), c.expected));
    // The expected colour was on show before the hover as well, so the wait above could succeed at
    // once. Pumping a little longer and reading the pixel again catches a wrong repaint that
    // arrives late.
    test::PumpFor(30);
    EXPECT_EQ(test::PixelAt(button.Hwnd(), 3, 3), c.expected);
    test::MouseMove(POINT{5, 5});
    EXPECT_TRUE(PumpUntil([&] { return button.VisualState() != QS_CBmpButton::kHover; }));
    // The next case attaches a new object to the same control 1001, so this one lets go first,
    // after the cursor has left and the hover state has ended.
    button.Detach();
  }
}

TEST_F(ButtonTest, ADoubleClickIsASecondPressShownWithTheHoverFace) {
  QS_CBmpButton button;
  ASSERT_TRUE(button.Attach(host_.Item(1001)));
  button.SetFaceBitmaps(Faces({kRed, 0, kGreen, 0, kGrey, kBlue}));
  const POINT centre = Centre(button.Hwnd());
  test::MouseMove(centre);
  ASSERT_TRUE(PumpUntil([&] { return button.VisualState() == QS_CBmpButton::kHover; }));
  // Press, release and press at one point, with no wait between them, so that Windows takes the
  // second press as a double click. The first release yields command one; the second press is
  // still held when the state is checked.
  test::MouseDownAt(centre);
  test::MouseUpAt(centre);
  test::MouseDownAt(centre);
  // The second press of a double click shows the hover face while held.
  EXPECT_TRUE(PumpUntil([&] { return host_.CommandCount(1001) == 1 && button.VisualState() == QS_CBmpButton::kHover; }));
  EXPECT_TRUE(Shows(button.Hwnd(), kBlue));
  test::MouseUpAt(centre);
  EXPECT_TRUE(PumpUntil([&] { return host_.CommandCount(1001) == 2; })) << "each press of a double click is a command";
}

TEST_F(ButtonTest, AutoRepeatSendsCommandsWhileHeldAndStopsAtRelease) {
  QS_CBmpButton button;
  ASSERT_TRUE(button.Attach(host_.Item(1001)));
  button.SetFaceBitmaps(Faces({kRed, 0, kGreen, 0, kGrey, kBlue}));
  button.EnableAutoRepeat(50);
  const POINT centre = Centre(button.Hwnd());
  test::MouseMove(centre);
  test::MouseDownAt(centre);
  // A plain click sends its one command at release, so three commands with the button still down
  // can only come from the repeat. The test asks for at least three because the exact number
  // depends on timing.
  EXPECT_TRUE(PumpUntil([&] { return host_.CommandCount(1001) >= 3; }));
  test::MouseUpAt(centre);
  ASSERT_TRUE(PumpUntil([&] { return button.VisualState() != QS_CBmpButton::kPressed; }));
  // Lets commands already queued at the release arrive before the count is taken; otherwise they
  // would look like repeats that went on after it.
  test::PumpFor(20);
  const int afterRelease = host_.CommandCount(1001);
  test::PumpFor(300);
  EXPECT_EQ(host_.CommandCount(1001), afterRelease) << "release stops the repeat";
}

TEST_F(ButtonTest, ToggleFacesSwitchWithTheCheckState) {
  QS_CBmpToggleButton toggle;
  ASSERT_TRUE(toggle.Attach(host_.Item(1002)));
  // Two sets in the same face order, the first for unchecked and the second for checked. The last
  // entry is the hover face, so hovering gives blue in the first set and magenta in the second.
  toggle.SetToggleFaceBitmaps(Faces({kRed, 0, kGreen, 0, kGrey, kBlue}), Faces({kYellow, 0, kCyan, 0, kGrey, kMagenta}));
  EXPECT_TRUE(Shows(toggle.Hwnd(), kRed));
  SendMessageA(toggle.Hwnd(), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(Shows(toggle.Hwnd(), kYellow));
  EXPECT_EQ(SendMessageA(toggle.Hwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
  test::MouseMove(Centre(toggle.Hwnd()));
  EXPECT_TRUE(Shows(toggle.Hwnd(), kMagenta)) << "hover face of the checked set";
  // The cursor leaves before the check is cleared, so the button returns to the normal red face
  // rather than the hover blue.
  test::MouseMove(POINT{5, 5});
  SendMessageA(toggle.Hwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_TRUE(Shows(toggle.Hwnd(), kRed));
}

TEST_F(ButtonTest, FacesLoadByIdFromAnInstance) {
  QS_CBmpButton button;
  ASSERT_TRUE(button.Attach(host_.Item(1001)));
  // A null module name gives the test program itself, so the ids below refer to bitmap resources
  // linked into it.
  button.SetInstance(GetModuleHandleA(nullptr));
  EXPECT_TRUE(button.SetFaces(500, 500, 500, 501));
  RECT size{};
  GetWindowRect(button.Hwnd(), &size);
  EXPECT_EQ(size.right - size.left, 12);
  EXPECT_EQ(size.bottom - size.top, 8);
  EXPECT_TRUE(Shows(button.Hwnd(), kRed));
  // One id that cannot be loaded is enough to make the whole call return false, even though the
  // other three loaded a moment ago.
  EXPECT_FALSE(button.SetFaces(500, 500, 500, 9999)) << "a face that cannot be loaded is reported";
}

TEST_F(ButtonTest, AMaskCutsTheButtonsWindowToItsShape) {
  QS_CBmpMaskButton button;
  ASSERT_TRUE(button.Attach(host_.Item(1003)));
  button.SetFaceBitmaps(Faces({kRed, 0, kGreen, 0, kGrey, kBlue}));
  // Mask: the left half black (inside), the right half white (outside).
  HBITMAP mask = test::SolidBitmap(kWhite, 40, 20);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask);
  RECT left{0, 0, 20, 20};
  FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The bitmap must leave the device context before it is handed over, since GDI lets a bitmap be
  // selected into one context at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_TRUE(button.SetMaskBitmap(mask));
  // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
  // ERROR when the window has no region, so the check below also proves that the mask set one.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(button.Hwnd(), region), ERROR);
  // The mask is black for x from 0 to 19 and white from 20 to 39, so x = 5 lies inside the
  // window's shape and x = 30 outside it.
  EXPECT_TRUE(PtInRegion(region, 5, 10));
  EXPECT_FALSE(PtInRegion(region, 30, 10));
  DeleteObject(region);
}

class GroupTest : public ButtonTest {};

TEST_F(GroupTest, SelectingOneButtonRepaintsAllAndLeavesExactlyOneSelected) {
  QS_CGroupButton buttons[3];
  QS_CGroupCtrl group;
  // Each button has its own normal colour, so a pixel tells which button went back to unselected,
  // while yellow means selected for all three.
  const COLORREF normal[3] = {kRed, kGreen, kCyan};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(buttons[i].Attach(host_.Item(1010 + i)));
    // normal, selected, focused, disabled, disabled-selected, hover, hover-selected
    buttons[i].SetFaceBitmaps(Faces({normal[i], kYellow, 0, normal[i], normal[i], kBlue, kMagenta}));
    group.Add(&buttons[i]);
  }
  EXPECT_EQ(group.Selected(), -1);
  group.Select(0);  // pre-selected by index
  EXPECT_TRUE(Shows(buttons[0].Hwnd(), kYellow));

  const POINT centre = Centre(buttons[1].Hwnd());
  test::MouseMove(centre);
  EXPECT_TRUE(Shows(buttons[1].Hwnd(), kBlue)) << "hover face";
  test::MouseDownAt(centre);
  test::MouseUpAt(centre);
  // Waits for both effects of the click, because the group's selection and the parent's command
  // need not change at the same moment.
  EXPECT_TRUE(PumpUntil([&] { return group.Selected() == 1 && host_.CommandCount(1011) == 1; }));
  EXPECT_TRUE(Shows(buttons[1].Hwnd(), kMagenta)) << "hover while selected";
  EXPECT_TRUE(Shows(buttons[0].Hwnd(), kRed)) << "the previous choice is repainted unselected";
  EXPECT_TRUE(Shows(buttons[2].Hwnd(), kCyan));
  int selected = 0;
  // Adds up the buttons' own flags, which checks that they agree with the index the group reports.
  for (const auto& b : buttons) selected += b.IsSelected();
  EXPECT_EQ(selected, 1);

  test::MouseMove(POINT{5, 5});
  EXPECT_TRUE(Shows(buttons[1].Hwnd(), kYellow));
  group.Select(2);
  EXPECT_TRUE(Shows(buttons[1].Hwnd(), kGreen));
  EXPECT_TRUE(Shows(buttons[2].Hwnd(), kYellow));
  // An index of -1 clears the choice, so the last selected button has to be repainted with its
  // normal face.
  group.Select(-1);
  EXPECT_EQ(group.Selected(), -1);
  EXPECT_TRUE(Shows(buttons[2].Hwnd(), kCyan));
}

TEST_F(GroupTest, APressReleasedOutsideSelectsNothing) {
  QS_CGroupButton button;
  QS_CGroupCtrl group;
  ASSERT_TRUE(button.Attach(host_.Item(1010)));
  button.SetFaceBitmaps(Faces({kRed, kYellow, 0, kRed, kRed, kBlue, kYellow}));
  group.Add(&button);
  const POINT centre = Centre(button.Hwnd());
  test::MouseMove(centre);
  test::MouseDownAt(centre);
  // The press must have been handled before the cursor moves off. The button then holds the mouse
  // capture and still receives the release that happens outside its window.
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == button.Hwnd(); }));
  test::MouseMove(POINT{5, 5});
  test::MouseUpAt(POINT{5, 5});
  EXPECT_TRUE(PumpUntil([&] { return GetCapture() == nullptr; }));
  test::PumpFor(20);
  EXPECT_EQ(group.Selected(), -1);
  EXPECT_EQ(host_.CommandCount(1010), 0);
}

}  // namespace
}  // namespace halvik::ui
