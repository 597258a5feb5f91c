/*
 * Checks the wizard's page order in both directions, the pages its start keys open, and the
 * mapping between quality choices and frame rates.
 */
#include <gtest/gtest.h>

#include "control/ui/wizard_rules.h"

namespace halvik::control::wizard {
namespace {

struct Move {
  unsigned from;
  int mode;
  unsigned next;
  unsigned back;
};

TEST(WizardRules, NextAndBackFollowTheModeOfTheFirstPage) {
  // Both modes meet at kPageApp, so its way back depends on the mode: kPageMethod for 1, kPageFile
  // for 2. A 0 means there is no page that way.
  const Move moves[] = {
      {kPageMode, 1, kPageQuality, 0}, {kPageMode, 2, kPageFile, 0},
      {kPageQuality, 1, kPageMethod, kPageMode}, {kPageMethod, 1, kPageApp, kPageQuality},
      {kPageApp, 1, 0, kPageMethod}, {kPageApp, 2, 0, kPageFile},
      {kPageFile, 2, kPageApp, kPageMode},
  };
  for (const Move& move : moves) {
    EXPECT_EQ(NextPage(move.from, move.mode, 77), move.next) << move.from << " mode " << move.mode;
    EXPECT_EQ(BackPage(move.from, move.mode, 77), move.back) << move.from << " mode " << move.mode;
  }
  // An unknown page yields the third argument; 77 is used because it cannot be confused with the 0
  // above.
  EXPECT_EQ(NextPage(9999, 1, 77), 77u);
}

TEST(WizardRules, StartKeysOpenTheirPages) {
  EXPECT_EQ(PageOfStartKey(1), kPageMode);
  EXPECT_EQ(PageOfStartKey(3), kPageMethod);
  EXPECT_EQ(PageOfStartKey(5), kPageFile);
  EXPECT_EQ(PageOfStartKey(0), 0u);
  EXPECT_EQ(PageOfStartKey(6), 0u);
}

TEST(WizardRules, QualityWithoutAChoiceIs24Fps) {
  EXPECT_EQ(QualityFps(-1), 24);
  EXPECT_EQ(QualityFps(0), 10);
  EXPECT_EQ(QualityFps(1), 24);
  EXPECT_EQ(QualityFps(2), 30);
  EXPECT_EQ(QualityChoice(24), 1);
  EXPECT_EQ(QualityChoice(30), 2);
  // A rate that matches no choice falls back to the first one.
  EXPECT_EQ(QualityChoice(15), 0);
}

}  // namespace
}  // namespace halvik::control::wizard
