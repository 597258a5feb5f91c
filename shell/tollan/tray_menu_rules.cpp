/*
 * Turns the library's state words into menu looks and decides whether a command may run now.
 * Nothing is kept between calls, so the caller passes the current state each time. CWndHide
 * applies the looks to the popup and asks the command checks before it runs a library command.
 */
#include "shell/tollan/tray_menu_rules.h"

#include <algorithm>
#include <iterator>

#include "shell/tollan/tollan_ids.h"

namespace halvik::tollan {

namespace {

// Items greyed while a library dialog is open.
constexpr unsigned kLibraryItems[] = {ID_SETTINGS,     ID_WIZARD,       ID_APP_VERSION,  ID_TOOLBAR,
                                      ID_PROFILE_SELECT, ID_PROFILE_EDIT, ID_PROFILE_LOAD, ID_PROFILE_SAVE,
                                      ID_CAPTURE_METHOD, ID_CAPTURE_STOP, ID_CAPTURE_PLAY_PAUSE};

// Commands that open a library dialog or run one of its modal tasks.
constexpr unsigned kDialogCommands[] = {ID_APP_VERSION,  ID_SETTINGS,     ID_WIZARD,       ID_PROFILE_EDIT,
                                        ID_PROFILE_SELECT, ID_PROFILE_LOAD, ID_PROFILE_SAVE, ID_CAPTURE_METHOD};

// The reference holds only until the next call that adds an entry, as push_back may move the
// elements.
sMenuItemLook& Look(std::vector<sMenuItemLook>& looks, unsigned id) {
  const auto found = std::find_if(looks.begin(), looks.end(), [id](const sMenuItemLook& l) { return l.id == id; });
  if (found != looks.end()) return *found;
  looks.push_back({id, false, false});
  return looks.back();
}

}  // namespace

std::vector<sMenuItemLook> MenuLooks(int state, int menuState, bool toolbarShown) {
  std::vector<sMenuItemLook> looks;
  if (state & kStateDialogOpen) {
    for (unsigned id : kLibraryItems) Look(looks, id).greyed = true;
  } else {
    // A menuState of 0x12 greys stop (0x2) and checks play/pause (0x10).
    Look(looks, ID_CAPTURE_STOP).checked = (menuState & kMenuStopChecked) != 0;
    Look(looks, ID_CAPTURE_STOP).greyed = (menuState & kMenuStopGreyed) != 0;
    Look(looks, ID_CAPTURE_PLAY_PAUSE).checked = (menuState & kMenuPlayChecked) != 0;
    Look(looks, ID_CAPTURE_PLAY_PAUSE).greyed = (menuState & kMenuPlayGreyed) != 0;
  }
  // With a dialog open this finds the entry greyed above and leaves it grey; otherwise it adds
  // one, enabled.
  Look(looks, ID_TOOLBAR).checked = toolbarShown;
  return looks;
}

bool CommandWaitsForDialogs(unsigned id) {
  return std::find(std::begin(kDialogCommands), std::end(kDialogCommands), id) != std::end(kDialogCommands);
}

bool CommandAllowed(unsigned id, int state) {
  return !CommandWaitsForDialogs(id) || (state & kStateDialogOpen) == 0;
}

}  // namespace halvik::tollan
