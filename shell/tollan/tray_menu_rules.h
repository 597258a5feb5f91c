// What the tray menu shows and which commands run, decided from the control library's
// state words alone: platform-free so the rules are tested natively.
#pragma once

#include <vector>

namespace halvik::tollan {

// Bits of Merrow_GetState().
inline constexpr int kStateWizardAtStart = 0x1;
inline constexpr int kStateDialogOpen = 0x2;
// Bits of Merrow_GetMenuState().
inline constexpr int kMenuStopChecked = 0x1;
inline constexpr int kMenuStopGreyed = 0x2;
inline constexpr int kMenuPlayChecked = 0x10;
inline constexpr int kMenuPlayGreyed = 0x20;
inline constexpr int kMenuOnAir = 0x40;

struct sMenuItemLook {
  unsigned id = 0;
  bool greyed = false;
  bool checked = false;
};

// Every item the rules touch, with its look; items not listed keep the resource's look.
// While a library dialog is open every library item is greyed: only help and quit stay.
std::vector<sMenuItemLook> MenuLooks(int state, int menuState, bool toolbarShown);

// Commands that open something of the library are refused while one of its dialogs is
// open; the toolbar toggle, play/pause, stop, help and quit always run.
bool CommandWaitsForDialogs(unsigned id);
bool CommandAllowed(unsigned id, int state);

inline bool OnAir(int menuState) { return (menuState & kMenuOnAir) != 0; }

}  // namespace halvik::tollan
