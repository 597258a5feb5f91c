// The words the shell greys its menu with, computed from the engine's state and the
// current source.
#include "control/core/state_words.h"

#include <gtest/gtest.h>

namespace halvik::control {
namespace {

TEST(StateWords, FollowTheEngineStateAndTheSource) {
  struct Case {
    int state, kind;
    bool executing;
    std::uint32_t capture, menu;
  } cases[] = {
      {0, 2, false, 0x1200, 0x22},  // no engine: stop and play/pause greyed
      {0, 1, false, 0x1100, 0x22},
      {0, 3, false, 0x1400, 0x22},
      {0, 0, false, 0x1000, 0x22},
      {1, 2, true, 0x201, 0x3},     // stopped: stop checked and greyed
      {4, 2, true, 0x204, 0x50},    // playing: play/pause checked, on air
      {2, 3, true, 0x402, 0x0},     // paused
      {0, 2, true, 0x200, 0x2},     // executing without a state
      {4, 1, false, 0x1104, 0x62},  // a state without execution still shows on air
  };
  for (const Case& c : cases) {
    const std::uint32_t capture = CaptureStateWord(c.state, c.kind, c.executing);
    EXPECT_EQ(capture, c.capture) << c.state << " " << c.kind;
    EXPECT_EQ(MenuStateWord(capture), c.menu) << std::hex << capture;
  }
}

static_assert(MenuStateWord(CaptureStateWord(0, 2, false)) == 0x22, "no engine: both items greyed");

}  // namespace
}  // namespace halvik::control
