// Window placement saved to and restored from a registry profile of its own, checked in
// the registry's own text and on real windows.
#include "control/skin/window_placement.h"

#include <gtest/gtest.h>

#include "common/win/owners.h"
#include "control/skin/tests/skin_test_util.h"

namespace halvik::ui {
namespace {

// Checks placement storage from both sides: it saves a window and reads the raw registry values,
// and writes such values by hand and restores them to a window. The fixture's profile_ and
// placement_ work on the same section, so each sees what the other wrote, and the key is deleted
// around every fixture test to keep them independent. A rectangle is stored as text with four
// numbers, the show state as two integers. The last test needs neither registry nor window and
// covers only the text format.
constexpr const char* kSection = "Test Window size";

class PlacementTest : public testing::Test {
 protected:
  void SetUp() override {
    // Clearing here as well as in TearDown removes values left by a run that ended before its
    // cleanup.
    RegDeleteTreeA(HKEY_CURRENT_USER, profile_.KeyPath().c_str());
    window_.Reset(CreateWindowExA(0, "STATIC", "placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 130, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr));
    ASSERT_TRUE(window_);
  }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, profile_.KeyPath().c_str()); }

  void Store(const char* rect, int icon, int max) const {
    profile_.WriteString(kSection, "Rect", rect);
    profile_.WriteInt(kSection, "icon", icon);
    profile_.WriteInt(kSection, "max", max);
  }
  // GetWindowPlacement needs the length set beforehand. The normal position stays readable while
  // the window is maximised or minimised, when GetWindowRect would give another rectangle.
  RECT Normal() const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window_.Get(), &placement);
    return placement.rcNormalPosition;
  }

  // Declared before placement_, whose constructor takes it: members are initialised in the order
  // of declaration.
  control::RegistryProfile profile_{"Halvik", "MerrowSkinTest"};
  QS_CWindowSizeDataRegis placement_{kSection, profile_};
  UniqueWindow window_;
};

TEST_F(PlacementTest, SaveWritesTheNormalRectangleAndTheShowState) {
  ASSERT_TRUE(placement_.Save(window_.Get()));
  // The text holds corners, not a size: 120 + 300 = 420 and 130 + 200 = 330.
  EXPECT_EQ(profile_.GetString(kSection, "Rect"), "0120 0130 0420 0330");
  EXPECT_EQ(profile_.GetInt(kSection, "icon", -1), 0);
  EXPECT_EQ(profile_.GetInt(kSection, "max", -1), 0);

  ShowWindow(window_.Get(), SW_MAXIMIZE);
  ASSERT_TRUE(placement_.Save(window_.Get()));
  EXPECT_EQ(profile_.GetString(kSection, "Rect"), "0120 0130 0420 0330") << "the normal position, not the maximised one";
  EXPECT_EQ(profile_.GetInt(kSection, "icon", -1), 0);
  EXPECT_EQ(profile_.GetInt(kSection, "max", -1), 1);

  ShowWindow(window_.Get(), SW_MINIMIZE);
  ASSERT_TRUE(placement_.Save(window_.Get()));
  EXPECT_EQ(profile_.GetInt(kSection, "icon", -1), 1);
  // A minimised window does not count as zoomed; Windows remembers the earlier state as a flag in
  // its placement, so both values can be 1 together.
  EXPECT_EQ(profile_.GetInt(kSection, "max", -1), 1) << "minimised from maximised";
}

TEST_F(PlacementTest, RestoreAppliesAStoredRectangleAndShowState) {
  Store("0150 0160 0450 0360", 0, 0);
  ASSERT_TRUE(placement_.Restore(window_.Get()));
  RECT window{};
  GetWindowRect(window_.Get(), &window);
  const RECT expected{150, 160, 450, 360};
  EXPECT_TRUE(EqualRect(&window, &expected));
  EXPECT_FALSE(IsZoomed(window_.Get()));

  Store("0100 0100 0400 0300", 0, 1);
  ASSERT_TRUE(placement_.Restore(window_.Get()));
  EXPECT_TRUE(IsZoomed(window_.Get()));
  // A maximised window's own rectangle fills the work area, so the stored one can only be checked
  // through the normal position.
  const RECT normal = Normal();
  const RECT expectedNormal{100, 100, 400, 300};
  EXPECT_TRUE(EqualRect(&normal, &expectedNormal));
}

TEST_F(PlacementTest, ASavedPlacementComesBackInANewWindow) {
  SetWindowPos(window_.Get(), nullptr, 210, 220, 330, 240, SWP_NOZORDER);
  ASSERT_TRUE(placement_.Save(window_.Get()));
  // Created without WS_VISIBLE, so the visibility check at the end proves that restoring also
  // shows the window.
  UniqueWindow next(CreateWindowExA(0, "STATIC", "next", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr));
  ASSERT_TRUE(placement_.Restore(next.Get()));
  RECT rect{};
  GetWindowRect(next.Get(), &rect);
  const RECT expected{210, 220, 540, 460};
  EXPECT_TRUE(EqualRect(&rect, &expected));
  EXPECT_TRUE(IsWindowVisible(next.Get()));
}

TEST_F(PlacementTest, NothingUsableStoredLeavesTheWindowWhereItIs) {
  struct Case {
    const char* name;
    const char* rect;
  } cases[] = {{"missing", nullptr}, {"empty", ""}, {"too short", "0100 0100 0400"}, {"off the work area", "5000 5000 5300 5200"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from an empty key keeps the previous case's text out, and for "missing", whose
    // pointer is null, nothing is written afterwards.
    RegDeleteTreeA(HKEY_CURRENT_USER, profile_.KeyPath().c_str());
    if (c.rect) Store(c.rect, 0, 0);
    EXPECT_FALSE(placement_.Restore(window_.Get()));
    RECT window{};
    GetWindowRect(window_.Get(), &window);
    EXPECT_EQ(window.left, 120);
    EXPECT_EQ(window.top, 130);
  }
  // The key still holds the rectangle off the work area from the last case. With the default
  // enabled the window does move, yet the result stays false, because nothing stored was used.
  QS_CWindowSizeDataRegis withDefault{kSection, profile_};
  withDefault.SetUseDefaultRect(true);
  EXPECT_FALSE(withDefault.Restore(window_.Get()));
  const RECT normal = Normal();
  EXPECT_TRUE(EqualRect(&normal, &QS_CWindowSizeDataRegis::kDefaultRect)) << "the record's default rectangle";
}

// The numbers start at characters 0, 5, 10 and 15, and a sign uses one of a number's four places.
// The last number may be short: "0100 0100 0400 0" is valid with bottom 0, while the same text
// ending after the space has no fourth number and is rejected.
TEST(PlacementText, NumbersAreReadAtFixedPositions) {
  struct Case {
    const char* text;
    bool valid;
    RECT rect;
  } cases[] = {
      {"0001 0002 0003 0004", true, {1, 2, 3, 4}},
      {"-010 0020 0300 0400", true, {-10, 20, 300, 400}},
      {"0100 0100 0400 0", true, {100, 100, 400, 0}},
      {"0100 0100 0400 ", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    const auto rect = ParsePlacementRect(c.text);
    ASSERT_EQ(rect.has_value(), c.valid) << c.text;
    if (c.valid) {
      EXPECT_TRUE(EqualRect(&*rect, &c.rect)) << c.text;
    }
  }
  // The width of four includes the sign, so -5 becomes "-005".
  EXPECT_EQ(FormatPlacementRect(RECT{-5, 20, 300, 1200}), "-005 0020 0300 1200");
}

}  // namespace
}  // namespace halvik::ui
