// The layout tools on real windows: anchors keep their distances after the parent is
// resized, offsets shift them, and lining up places windows in a row or a column.
#include "control/skin/layout.h"

#include <gtest/gtest.h>

#include "common/win/owners.h"

namespace halvik::ui {
namespace {

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_.Reset(CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr, nullptr,
                                  nullptr));
    ASSERT_TRUE(parent_);
  }
  HWND Child(RECT rect) {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent_.Get(), nullptr, nullptr, nullptr);
  }
  RECT Placed(HWND child) const {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent_.Get(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  UniqueWindow parent_;
};

TEST_F(LayoutTest, AnchorKindsKeepTheirDistancesAfterAParentResize) {
  // A child at (50, 60)-(150, 100) of a 400 × 300 parent that grows to 500 × 350.
  struct Case {
    int kind;
    RECT expected;
  } cases[] = {
      {1, {50, 60, 250, 150}},   // all four distances: stretched both ways
      {2, {50, 60, 150, 100}},   // left and top
      {3, {50, 110, 150, 150}},  // left and bottom
      {4, {50, 60, 150, 150}},   // left, top and bottom: stretched vertically
      {5, {50, 60, 150, 100}},   // left only
      {6, {150, 60, 250, 100}},  // right and top
      {7, {150, 110, 250, 150}}, // right and bottom
      {8, {150, 60, 250, 150}},  // right, top and bottom
      {9, {150, 60, 250, 100}},  // right only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetWindowPos(parent_.Get(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    HWND child = Child(RECT{50, 60, 150, 100});
    QS_CTuvoWndPosAdjuster adjuster;
    adjuster.SetParent(parent_.Get());
    ASSERT_TRUE(adjuster.Add(child, c.kind));
    SetWindowPos(parent_.Get(), nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
    adjuster.Apply();
    const RECT got = Placed(child);
    EXPECT_TRUE(EqualRect(&got, &c.expected))
        << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    DestroyWindow(child);
  }
}

TEST_F(LayoutTest, OffsetsShiftTheAnchorsOnlyWhileEnabled) {
  HWND top = Child(RECT{50, 60, 150, 100});
  HWND bottom = Child(RECT{250, 200, 350, 240});
  QS_CTuvoWndPosAdjuster adjuster;
  adjuster.SetParent(parent_.Get());
  ASSERT_TRUE(adjuster.Add(top, QS_CTuvoWndPosAdjuster::kLeftTop));
  ASSERT_TRUE(adjuster.Add(bottom, QS_CTuvoWndPosAdjuster::kRightBottom));
  EXPECT_FALSE(adjuster.Add(top, 10)) << "no such kind";
  adjuster.SetOffsets(0, 20, 0, 10);
  adjuster.EnableOffsets(true);
  adjuster.Apply();
  RECT got = Placed(top);
  EXPECT_EQ(got.top, 40);
  EXPECT_EQ(got.left, 50);
  got = Placed(bottom);
  EXPECT_EQ(got.bottom, 250) << "the bottom margin shrinks by its offset";
  EXPECT_EQ(got.right, 350);
  adjuster.EnableOffsets(false);
  adjuster.Apply();
  EXPECT_EQ(Placed(top).top, 60);
  EXPECT_EQ(Placed(bottom).bottom, 240);
}

TEST_F(LayoutTest, ChildrenAddedFirstAreRecordedWithTheirParentAndTheTopOffset) {
  HWND child = Child(RECT{50, 160, 150, 200});
  QS_CTuvoWndPosAdjuster adjuster;
  ASSERT_TRUE(adjuster.Add(child, QS_CTuvoWndPosAdjuster::kLeftTop));
  adjuster.Record(parent_.Get());
  adjuster.SetTopOffset(100, false);
  adjuster.Apply();
  EXPECT_EQ(Placed(child).top, 160);
  adjuster.EnableTopOffset(true);  // the area above is hidden: everything moves up
  adjuster.Apply();
  EXPECT_EQ(Placed(child).top, 60);
  EXPECT_EQ(Placed(child).left, 50);
}

TEST_F(LayoutTest, LiningUpPlacesWindowsInARowOrAColumn) {
  HWND a = Child(RECT{0, 0, 30, 10}), b = Child(RECT{0, 0, 40, 20}), c = Child(RECT{0, 0, 50, 30});
  QS_WindowLiningUp::Row({a, b, c}, POINT{10, 5}, 7);
  EXPECT_EQ(Placed(a).left, 10);
  EXPECT_EQ(Placed(b).left, 47);
  EXPECT_EQ(Placed(c).left, 94);
  EXPECT_EQ(Placed(c).top, 5) << "a negative gap: no advance";
  EXPECT_EQ(Placed(c).right - Placed(c).left, 50) << "sizes unchanged";
  QS_WindowLiningUp::Column({a, b, c}, POINT{10, 5}, 3);
  EXPECT_EQ(Placed(a).top, 5);
  EXPECT_EQ(Placed(b).top, 18);
  EXPECT_EQ(Placed(c).top, 41);
  EXPECT_EQ(Placed(c).left, 10);
}

}  // namespace
}  // namespace halvik::ui
