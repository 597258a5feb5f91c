// The tray menu's looks and the commands refused while a library dialog is open, from
// the library's state words.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/tollan/tollan_ids.h"
#include "shell/tollan/tray_menu_rules.h"

namespace halvik::tollan {
namespace {

const unsigned kLibraryItems[] = {ID_SETTINGS,       ID_WIZARD,       ID_APP_VERSION,  ID_TOOLBAR,
                                  ID_PROFILE_SELECT, ID_PROFILE_EDIT, ID_PROFILE_LOAD, ID_PROFILE_SAVE,
                                  ID_CAPTURE_METHOD, ID_CAPTURE_STOP, ID_CAPTURE_PLAY_PAUSE};

// An id missing from the looks comes back neither checked nor greyed, so a check that expects true
// also proves that the item is listed.
sMenuItemLook Find(const std::vector<sMenuItemLook>& looks, unsigned id) {
  const auto it = std::find_if(looks.begin(), looks.end(), [id](const sMenuItemLook& l) { return l.id == id; });
  return it == looks.end() ? sMenuItemLook{id, false, false} : *it;
}

TEST(TrayMenuRules, DialogOpenGreysEveryLibraryItemButNeverHelpOrQuit) {
  // 0x51 and 0x7F both contain 0x10, which checks play/pause when no dialog is open; here it must
  // stay unchecked, so the dialog state has to win over the menu state word.
  for (int menuState : {0x0, 0x51, 0x22, 0x7F}) {
    const auto looks = MenuLooks(kStateDialogOpen, menuState, true);
    for (unsigned id : kLibraryItems) EXPECT_TRUE(Find(looks, id).greyed) << id << " menu state " << menuState;
    EXPECT_FALSE(Find(looks, ID_HELP_CONTENTS).greyed);
    EXPECT_FALSE(Find(looks, ID_APP_QUIT).greyed);
    EXPECT_TRUE(Find(looks, ID_TOOLBAR).checked) << "the toolbar check is kept while greyed";
    EXPECT_FALSE(Find(looks, ID_CAPTURE_PLAY_PAUSE).checked) << "capture bits are not read then";
  }
}

TEST(TrayMenuRules, CaptureItemsFollowTheMenuStateWord) {
  struct Case {
    int menuState;
    bool stopChecked, stopGreyed, playChecked, playGreyed;
  };
  // Each bit drives one flag: 0x01 checks stop, 0x02 greys it, 0x10 checks play/pause, 0x20 greys
  // it. The last two rows combine them: 0x51 is 0x40 + 0x10 + 0x01, so both items are checked and
  // 0x40 changes neither; 0x22 greys both.
  const Case cases[] = {
      {0x00, false, false, false, false}, {0x01, true, false, false, false}, {0x02, false, true, false, false},
      {0x10, false, false, true, false},  {0x20, false, false, false, true}, {0x51, true, false, true, false},
      {0x22, false, true, false, true},
  };
  for (const Case& c : cases) {
    // A state word without the dialog bit, so the capture bits are read; the false argument is
    // what leaves the toolbar item unchecked below.
    const auto looks = MenuLooks(kStateWizardAtStart, c.menuState, false);
    EXPECT_EQ(Find(looks, ID_CAPTURE_STOP).checked, c.stopChecked) << c.menuState;
    EXPECT_EQ(Find(looks, ID_CAPTURE_STOP).greyed, c.stopGreyed) << c.menuState;
    EXPECT_EQ(Find(looks, ID_CAPTURE_PLAY_PAUSE).checked, c.playChecked) << c.menuState;
    EXPECT_EQ(Find(looks, ID_CAPTURE_PLAY_PAUSE).greyed, c.playGreyed) << c.menuState;
    for (unsigned id : {ID_SETTINGS, ID_WIZARD, ID_APP_VERSION, ID_TOOLBAR, ID_PROFILE_LOAD, ID_CAPTURE_METHOD})
      EXPECT_FALSE(Find(looks, id).greyed) << id;
    EXPECT_FALSE(Find(looks, ID_TOOLBAR).checked);
  }
}

TEST(TrayMenuRules, DialogCommandsWaitWhileToolbarCaptureHelpAndQuitAlwaysRun) {
  const unsigned waiting[] = {ID_APP_VERSION,    ID_SETTINGS,     ID_WIZARD,       ID_PROFILE_EDIT,
                              ID_PROFILE_SELECT, ID_PROFILE_LOAD, ID_PROFILE_SAVE, ID_CAPTURE_METHOD};
  for (unsigned id : waiting) {
    // The same id is tried with and without the dialog bit while the wizard bit stays set, so only
    // the dialog bit can cause the refusal.
    EXPECT_FALSE(CommandAllowed(id, kStateDialogOpen | kStateWizardAtStart)) << id;
    EXPECT_TRUE(CommandAllowed(id, kStateWizardAtStart)) << id;
  }
  // The toolbar and capture commands run even though their menu items are greyed during a dialog.
  // 1 and 0xFFFF are not among the waiting ids: a command outside that list is let through.
  for (unsigned id : {ID_APP_QUIT, ID_TOOLBAR, ID_CAPTURE_STOP, ID_CAPTURE_PLAY_PAUSE, ID_HELP_CONTENTS, 1, 0xFFFF}) {
    EXPECT_FALSE(CommandWaitsForDialogs(id)) << id;
    EXPECT_TRUE(CommandAllowed(id, kStateDialogOpen)) << id;
  }
}

TEST(TrayMenuRules, OnAirIsBit40OfTheMenuState) {
  EXPECT_TRUE(OnAir(0x40));
  EXPECT_TRUE(OnAir(0x51));
  // 0x11 is 0x51 without 0x40: the stop and play/pause check bits alone do not mean on air.
  EXPECT_FALSE(OnAir(0x11));
  EXPECT_FALSE(OnAir(0));
}

}  // namespace
}  // namespace halvik::tollan
