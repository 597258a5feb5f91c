// Window placements through a real window and the real registry of the test prefix.
#include "control/profile/window_placement.h"

#include <gtest/gtest.h>

#include <string>

#include "common/win/owners.h"
#include "control/profile/main_data.h"

namespace halvik::control {
namespace {

constexpr const char* kSection = kToolbarPlacementSection;

// The result is ignored because the section may not exist yet.
void DeleteSection(const char* section) {
  RegDeleteTreeA(HKEY_CURRENT_USER, (LibraryProfile().KeyPath() + "\\" + section).c_str());
}

// Created without WS_VISIBLE, so a window seen later was shown by the test or by Restore. EXPECT
// is used because ASSERT cannot return from a function that has a result.
UniqueWindow NewWindow(int x, int y, int w, int h) {
  UniqueWindow window(CreateWindowExA(0, "STATIC", "placement", WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr,
                                      nullptr, nullptr));
  EXPECT_TRUE(window);
  return window;
}

// The normal rectangle is the one the window has when neither minimised nor maximised, so it can
// be compared even while the window is maximised. GetWindowPlacement needs `length` filled in
// first.
RECT NormalRect(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  return placement.rcNormalPosition;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PlacementTest : public testing::Test {
 protected:
  // Cleared before each test as well as after it, so values left by an interrupted run cannot be
  // restored here.
  void SetUp() override { DeleteSection(kSection); }
  void TearDown() override { DeleteSection(kSection); }
};

TEST_F(PlacementTest, SavedOnOneWindowRestoredOnTheNext) {
  const UniqueWindow first = NewWindow(100, 120, 400, 300);
  ShowWindow(first.Get(), SW_SHOWNORMAL);
  const QS_CWindowSizeDataRegis record(kSection);
  ASSERT_TRUE(record.Save(first.Get()));
  const RECT saved = NormalRect(first.Get());
  // Built from what the window reports, since placement coordinates are relative to the work area
  // and can differ from those given to CreateWindowEx. Without such an offset the text is "0100
  // 0120 0500 0420".
  char expected[64];
  std::snprintf(expected, sizeof expected, "%04d %04d %04d %04d", static_cast<int>(saved.left),
                static_cast<int>(saved.top), static_cast<int>(saved.right), static_cast<int>(saved.bottom));
  EXPECT_EQ(LibraryProfile().GetString(kSection, "Rect", ""), expected);
  EXPECT_EQ(saved.right - saved.left, 400);
  // The fallback -1 tells a stored 0 from a value that was never written.
  EXPECT_EQ(LibraryProfile().GetInt(kSection, "icon", -1), 0);
  EXPECT_EQ(LibraryProfile().GetInt(kSection, "max", -1), 0);

  // Position and size both differ from the first window, so a match can only come from Restore.
  const UniqueWindow second = NewWindow(300, 300, 200, 150);
  ASSERT_TRUE(record.Restore(second.Get()));
  EXPECT_TRUE(SameRect(NormalRect(second.Get()), saved));
  EXPECT_TRUE(IsWindowVisible(second.Get()));
  EXPECT_FALSE(IsZoomed(second.Get()));
}

TEST_F(PlacementTest, MaximisedWindowComesBackMaximised) {
  const UniqueWindow first = NewWindow(50, 60, 300, 200);
  ShowWindow(first.Get(), SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(first.Get()));
  const QS_CWindowSizeDataRegis record(kSection);
  ASSERT_TRUE(record.Save(first.Get()));
  EXPECT_EQ(LibraryProfile().GetInt(kSection, "icon", -1), 0);
  EXPECT_EQ(LibraryProfile().GetInt(kSection, "max", -1), 1);

  const UniqueWindow second = NewWindow(300, 300, 200, 150);
  ASSERT_TRUE(record.Restore(second.Get()));
  EXPECT_TRUE(IsZoomed(second.Get()));
  // The normal rectangle must be kept too, or the window would return to a wrong size when the
  // user restores it down.
  EXPECT_TRUE(SameRect(NormalRect(second.Get()), NormalRect(first.Get())));
}

TEST_F(PlacementTest, RectangleOutsideTheWorkAreaIsIgnored) {
  // Far beyond the work area of the test screen. Only "Rect" is written; "icon" and "max" stay
  // absent.
  ASSERT_TRUE(LibraryProfile().WriteString(kSection, "Rect", "5000 5000 5400 5300"));
  const UniqueWindow window = NewWindow(70, 80, 320, 240);
  const RECT before = NormalRect(window.Get());
  QS_CWindowSizeDataRegis record(kSection);
  EXPECT_FALSE(record.Restore(window.Get()));
  EXPECT_TRUE(SameRect(NormalRect(window.Get()), before));
  EXPECT_FALSE(IsWindowVisible(window.Get()));

  // A record that carries the default rectangle uses it instead.
  record.UseDefaultRect(true);
  ASSERT_TRUE(record.Restore(window.Get()));
  // The four numbers are edges, not a size: the window becomes 630 wide and 470 high.
  EXPECT_TRUE(SameRect(NormalRect(window.Get()), RECT{10, 10, 640, 480}));
}

TEST_F(PlacementTest, NothingStoredLeavesTheWindowAlone) {
  const UniqueWindow window = NewWindow(70, 80, 320, 240);
  const RECT before = NormalRect(window.Get());
  // With no "Rect" value the text is empty and does not parse, and no default rectangle was asked
  // for, so Restore reports false.
  EXPECT_FALSE(QS_CWindowSizeDataRegis(kSection).Restore(window.Get()));
  EXPECT_TRUE(SameRect(NormalRect(window.Get()), before));
  EXPECT_EQ(QS_CWindowSizeDataRegis().SectionName(), "Window size");
}

// Uses no fixture, so it clears its section itself at the start and at the end.
TEST(MainData, DefaultsAndValuesWritten) {
  DeleteSection(kMainDataSection);
  const sMainData defaults = ReadMainData();
  EXPECT_EQ(defaults.startExecWizard, 1);
  EXPECT_EQ(defaults.capBackImageShow, 0);
  EXPECT_EQ(defaults.capBackImage, "");

  sMainData data;
  data.startExecWizard = 0;
  data.capBackImageShow = 1;
  ASSERT_TRUE(WriteMainData(data));
  // The fallback "missing" would come back if the value did not exist, so "" proves that an empty
  // string was stored.
  EXPECT_EQ(LibraryProfile().GetString(kMainDataSection, kCapBackImageKey, "missing"), "")
      << "the still image path is written even when empty";
  data.capBackImage = "C:\\pictures\\still.bmp";
  ASSERT_TRUE(WriteMainData(data));
  const sMainData back = ReadMainData();
  EXPECT_EQ(back.startExecWizard, 0);
  EXPECT_EQ(back.capBackImageShow, 1);
  EXPECT_EQ(back.capBackImage, "C:\\pictures\\still.bmp");
  DeleteSection(kMainDataSection);
}

}  // namespace
}  // namespace halvik::control
