// The resizable dialog base and the tab pages: minimum size, size deltas, painting
// through the draw hook, idle refresh of pages, and tabs switched with the mouse.
#include "control/skin/size_change_dlg.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <utility>
#include <vector>

#include "control/skin/tab_pages.h"
#include "control/skin/tests/skin_test_util.h"

namespace halvik::ui {
namespace {

using test::PumpUntil;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Records each size delta and counts the draws. The magenta fill makes it visible in the window's
// pixels that the draw hook did the painting.
class SizingDialog : public QS_CSizeChangeDlg {
 public:
  SizingDialog() : QS_CSizeChangeDlg(300) {}
  std::vector<std::pair<int, int>> deltas;
  int draws = 0;

 protected:
  void OnSizeDelta(int dx, int dy) override { deltas.emplace_back(dx, dy); }
  void OnDraw(HDC dc, const RECT& client) override {
    ++draws;
    HBRUSH brush = CreateSolidBrush(kMagenta);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
  }
};

SIZE WindowSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

TEST(SizeChangeDialog, RefusesToShrinkBelowItsStartSizeAndReportsSizeDeltas) {
  SizingDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  SetWindowPos(dialog.Hwnd(), HWND_TOP, 200, 150, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  const SIZE start = dialog.SizeCalc().StartSize();
  EXPECT_EQ(start.cx, WindowSize(dialog.Hwnd()).cx);

  MINMAXINFO info{};
  SendMessageA(dialog.Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, start.cx);
  EXPECT_EQ(info.ptMinTrackSize.y, start.cy);

  // Expecting exactly one delta also shows that creating, moving and showing the dialog reported
  // none.
  SetWindowPos(dialog.Hwnd(), nullptr, 0, 0, start.cx + 40, start.cy + 30, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_EQ(dialog.deltas.size(), 1u);
  EXPECT_EQ(dialog.deltas[0], std::make_pair(40, 30));

  // The request is 50 below the start size but is held at the start size. The delta is therefore
  // measured from the size before, (start + 40) to start, which gives -40 and -30 rather than -90
  // and -80.
  SetWindowPos(dialog.Hwnd(), nullptr, 0, 0, start.cx - 50, start.cy - 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(WindowSize(dialog.Hwnd()).cx, start.cx) << "the start size is the minimum";
  EXPECT_EQ(WindowSize(dialog.Hwnd()).cy, start.cy);
  ASSERT_EQ(dialog.deltas.size(), 2u);
  EXPECT_EQ(dialog.deltas[1], std::make_pair(-40, -30));

  SetWindowPos(dialog.Hwnd(), nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(dialog.deltas.size(), 2u) << "a move is no size change";

  EXPECT_TRUE(PumpUntil([&] { return test::PixelAt(dialog.Hwnd(), 2, 2) == kMagenta; })) << "painted by the draw hook";
  EXPECT_GT(dialog.draws, 0);
}

// A dialog without caption counts its frame recalculations.
class CaptionlessDialog : public QS_CSizeChangeDlg {
 public:
  CaptionlessDialog() : QS_CSizeChangeDlg(100) {}
  int frameChanges = 0;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
    // WM_NCCALCSIZE is sent whenever the frame is calculated again. It is counted and then passed
    // on, so the base class still handles it.
    if (message == WM_NCCALCSIZE) ++frameChanges;
    return QS_CSizeChangeDlg::OnMessage(message, wParam, lParam, result);
  }
};

TEST(SizeChangeDialog, ACaptionlessDialogRecalculatesItsFrameAfterAMoveOrSizeLoop) {
  CaptionlessDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  // Creating the window calculates the frame too, so the test compares with a count taken
  // afterwards instead of with zero.
  const int before = dialog.frameChanges;
  // The message that ends a move or size loop is sent directly, which spares the test from running
  // a real loop with the mouse.
  SendMessageA(dialog.Hwnd(), WM_EXITSIZEMOVE, 0, 0);
  EXPECT_GT(dialog.frameChanges, before);
}

// A page whose answer to CanLeave is set by the test and which counts its activations and idle
// calls.
class Page : public QS_CTabItemUpdateDlg {
 public:
  explicit Page(UINT id) : QS_CTabItemUpdateDlg(id) {}
  bool refuse = false;
  int activated = 0;
  int idle = 0;
  bool CanLeave() override { return !refuse; }
  void OnActivated() override { ++activated; }

 protected:
  void OnIdle() override { ++idle; }
};

class FrameDialog : public QS_CSizeChangeDlgFrame {
 public:
  FrameDialog() : QS_CSizeChangeDlgFrame(400) {}
};

// Hosts a tab control with two pages, whose ids are their template ids 401 and 402. Members are
// destroyed in reverse order, so the pages go before the tab control that lists them and the
// dialog that is their parent.
class TabTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Create(nullptr));
    SetWindowPos(host_.Hwnd(), HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(host_.Hwnd());
    ASSERT_TRUE(tabs_.Attach(host_.Item(4000)));
    ASSERT_TRUE(tabs_.AddPage(&first_, L"One"));
    ASSERT_TRUE(tabs_.AddPage(&second_, L"Two"));
    test::PumpFor(30);
  }
  void TearDown() override { test::MouseUp(); }

  // Clicks the middle of a tab with real mouse input. The control reports the tab's rectangle in
  // client coordinates, so the centre is converted to the screen. The click is only queued here;
  // the caller has to pump messages before checking its effect.
  void ClickTab(int index) {
    RECT item{};
    SendMessageA(tabs_.Hwnd(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const POINT centre = test::ScreenPoint(tabs_.Hwnd(), (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    test::MouseMove(centre);
    test::MouseDownAt(centre);
    test::MouseUpAt(centre);
  }
  bool Visible(const Dialog& page) const { return IsWindowVisible(page.Hwnd()) != FALSE; }

  FrameDialog host_;
  QS_CTabCtrlIDlg2 tabs_;
  Page first_{401}, second_{402};
};

TEST_F(TabTest, OnlyTheSelectedPageIsShownOverTheDisplayArea) {
  EXPECT_TRUE(Visible(first_));
  EXPECT_FALSE(Visible(second_));
  EXPECT_EQ(GetParent(first_.Hwnd()), host_.Hwnd()) << "pages are children of the tab's owner dialog";
  RECT page{};
  // Measures the second page, which is hidden at this point, so the check also shows that hidden
  // pages are kept in place.
  GetWindowRect(second_.Hwnd(), &page);
  MapWindowPoints(nullptr, host_.Hwnd(), reinterpret_cast<POINT*>(&page), 2);
  const RECT area = tabs_.PageRect();
  EXPECT_TRUE(EqualRect(&page, &area));
  RECT control{};
  GetWindowRect(tabs_.Hwnd(), &control);
  MapWindowPoints(nullptr, host_.Hwnd(), reinterpret_cast<POINT*>(&control), 2);
  EXPECT_GT(area.top, control.top) << "below the tabs";
  EXPECT_EQ(tabs_.FindPage(402), 1);
  EXPECT_EQ(tabs_.FindPage(999), -1);
}

TEST_F(TabTest, ClickingATabShowsItsPageAndARefusingPageKeepsTheSelection) {
  std::vector<UINT> activatedHook;
  tabs_.SetActivatedHook([&](QS_CTabItemDlg* page) { activatedHook.push_back(page->PageId()); });
  ClickTab(1);
  ASSERT_TRUE(PumpUntil([&] { return Visible(second_); }));
  EXPECT_FALSE(Visible(first_));
  EXPECT_EQ(tabs_.CurrentIndex(), 1);
  EXPECT_EQ(second_.activated, 1);
  EXPECT_EQ(activatedHook, std::vector<UINT>{402});

  second_.refuse = true;
  ClickTab(0);
  // A refusal changes nothing that could be waited for, so the test pumps for a fixed time and
  // then checks that the selection stayed.
  test::PumpFor(200);
  EXPECT_EQ(tabs_.CurrentIndex(), 1) << "the page refused to be left";
  EXPECT_TRUE(Visible(second_));
  EXPECT_FALSE(Visible(first_));
  // The same refusal has to hold for a change made from code, which does not pass through the tab
  // control's notifications.
  EXPECT_FALSE(tabs_.SelectPageById(401));
  EXPECT_EQ(first_.activated, 0);

  second_.refuse = false;
  EXPECT_TRUE(tabs_.SelectPageById(401));
  EXPECT_TRUE(Visible(first_));
  EXPECT_FALSE(Visible(second_));
  EXPECT_EQ(first_.activated, 1);
}

TEST_F(TabTest, TheFramesIdleRefreshReachesTheVisiblePage) {
  host_.RefreshControls();
  // Exactly one call is expected: one refresh of the frame reaches the page once, and nothing had
  // triggered an idle refresh before.
  EXPECT_EQ(first_.idle, 1);
  EXPECT_EQ(second_.idle, 0) << "hidden pages are left alone";
}

TEST_F(TabTest, AResizableTabControlPlacesItsPagesOverItsNewArea) {
  QS_CTabCtrlISizeCDlg2 sized;
  // The fixture's object gives up control 4000 first, so that the resizable one can attach to the
  // same window.
  tabs_.Detach();
  ASSERT_TRUE(sized.Attach(host_.Item(4000)));
  Page third(401);
  ASSERT_TRUE(sized.AddPage(&third, L"Three"));
  RECT before{};
  GetWindowRect(third.Hwnd(), &before);
  sized.Resize(-20, -10);
  RECT after{};
  GetWindowRect(third.Hwnd(), &after);
  // The display area is the control's window less the tab row and borders. While those keep their
  // size, the page changes by the same -20 and -10 as the control.
  EXPECT_EQ((after.right - after.left) - (before.right - before.left), -20);
  EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), -10);
}

}  // namespace
}  // namespace halvik::ui
