// Dialog 2016: picks one of the user's profiles and loads it as the setting in force.
// The profile loaded last is preselected.
#pragma once

#include <windows.h>

#include "control/core/quenby_main.h"

namespace halvik::ui {

// Runs the dialog modally; IDOK once a profile was loaded, else IDCANCEL (or -1).
INT_PTR ShowProfSelectDialog(HWND owner, control::CQuenbyMain& main);

}  // namespace halvik::ui
