/*
 * Pins the toolbar's arithmetic and state rules to worked numbers, with no window or engine
 * involved. The seek conversions are checked in both directions, followed by the time text,
 * command states, preview box and resize zones. Many cases sit right on a limit, so a shifted
 * constant or a changed comparison fails here.
 */
#include "control/ui/toolbar_rules.h"

#include <gtest/gtest.h>

namespace halvik::control::toolbar {
namespace {

TEST(ToolbarRules, SeekScaleNeverDividesByZero) {
  EXPECT_EQ(SliderPosition(5000, 0), 0);
  EXPECT_EQ(SliderPosition(0, 0xFFFFFFFFu), 0) << "a live source reports the largest length";
  EXPECT_EQ(SliderPosition(30000, 60000), 5000);
  EXPECT_EQ(SliderPosition(60000, 60000), 10000);
  // The product 4000000000 * 10000 does not fit in 32 bits; worked in double it gives 9313.2, cut
  // to 9313.
  EXPECT_EQ(SliderPosition(4000000000u, 4294967295u), 9313);
  EXPECT_EQ(SeekTarget(5000, 60000), 30000u);
  EXPECT_EQ(SeekTarget(10000, 4294967295u), 4294967295u);
  EXPECT_EQ(SeekTarget(0, 60000), 0u);
  // 1 * 3 / 10000 is 0.0003, which truncates to the start of the movie.
  EXPECT_EQ(SeekTarget(1, 3), 0u) << "truncated";
}

// Positions past the length and slider values past the scale stay on the scale.
TEST(ToolbarRules, SeekConversionsAreClamped) {
  EXPECT_EQ(SliderPosition(4000000000u, 1000), kSeekScale);
  EXPECT_EQ(SliderPosition(0xFFFFFFFFu, 1), kSeekScale);
  // One millisecond past the end would come out as 10010 without the clamp.
  EXPECT_EQ(SliderPosition(1001, 1000), kSeekScale);
  EXPECT_EQ(SeekTarget(20000, 4294967295u), 4294967295u);
  EXPECT_EQ(SeekTarget(0x7FFFFFFF, 60000), 60000u);
  EXPECT_EQ(SeekTarget(-5, 60000), 0u);
}

TEST(ToolbarRules, TimeTextPositionFirst) {
  const char* format = "%02d:%02d:%02d/%02d:%02d:%02d";
  EXPECT_EQ(TimeText(format, 0, 0), "00:00:00/00:00:00");
  // 3723999 ms is 1 h, 2 min and 3.999 s; the fraction is dropped, not rounded up to 4.
  EXPECT_EQ(TimeText(format, 3723999, 7200000), "01:02:03/02:00:00");
  EXPECT_EQ(TimeText(format, 59999, 0xFFFFFFFFu), "00:00:59/1193:02:47");
}

TEST(ToolbarRules, StateRulesFollowTheMenuWord) {
  // In the menu word, 0x1 and 0x10 check stop and play/pause, while 0x2 and 0x20 grey them, so
  // 0x22 greys both.
  struct Case {
    std::uint32_t menu;
    bool executing;
    int kind;
    int id;
    bool enabled, checked;
  } cases[] = {
      {0x22, false, 2, 3017, false, false},  // no engine: stop and play/pause greyed
      {0x22, false, 2, 3018, false, false},
      {0x22, false, 2, 3020, false, false},
      {0x03, true, 2, 3017, false, true},    // stopped: stop checked and greyed
      {0x03, true, 2, 3018, true, false},
      {0x50, true, 2, 3018, true, true},     // playing
      {0x50, true, 2, 3017, true, false},
      {0x00, true, 2, 3017, true, false},    // paused
      {0x50, true, 2, 3023, false, false},   // seek bar only for a movie
      {0x50, true, 3, 3023, true, false},
      {0x50, true, 3, 3020, true, false},
      {0x22, false, 3, 3026, true, false},   // no rule: always enabled
      {0x22, false, 3, 3021, true, false},
  };
  for (const Case& c : cases) {
    const CommandState state = StateOf(c.id, {c.menu, c.executing, c.kind, true});
    EXPECT_EQ(state.enabled, c.enabled) << c.id << " menu " << c.menu;
    EXPECT_EQ(state.checked, c.checked) << c.id << " menu " << c.menu;
  }
  // The preview command's check mark follows the last fact alone, here with a menu word of 0.
  EXPECT_TRUE(StateOf(3022, {0, true, 2, true}).checked);
  EXPECT_FALSE(StateOf(3022, {0, true, 2, false}).checked);
}

TEST(ToolbarRules, PreviewIsTheClientLessTheFrame) {
  // The frame takes 16 + 15 = 31 from the width and 18 + 87 = 105 from the height.
  const Box preview = PreviewRect({0, 0, 400, 300}, {16, 0}, {0, 18}, {15, 0}, {0, 87});
  EXPECT_EQ(preview.left, 16);
  EXPECT_EQ(preview.top, 18);
  EXPECT_EQ(preview.Width(), 400 - 31);
  EXPECT_EQ(preview.Height(), 300 - 105);
}

TEST(ToolbarRules, ResizeZonesAreCornersAndEdges) {
  const Box client{0, 0, 400, 300};
  // (17, 17) is the last pixel of the corner square; (18, 17) is past it and too deep for an edge
  // strip. x = 400 is outside, because the right edge is exclusive.
  struct Case {
    int x, y;
    bool zone;
  } cases[] = {{0, 0, true},     {17, 17, true},  {18, 17, false}, {17, 18, false}, {200, 4, true},
               {200, 5, false},  {395, 150, true}, {394, 150, false}, {382, 282, true}, {200, 150, false},
               {200, 295, true}, {400, 150, false}};
  for (const Case& c : cases) EXPECT_EQ(InResizeZone(client, c.x, c.y), c.zone) << c.x << "," << c.y;
}

}  // namespace
}  // namespace halvik::control::toolbar
