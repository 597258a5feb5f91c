// Dialog 2015: the user's profiles in a list, with new, delete, rename and copy
// (a new profile file with the selected one's settings under a name of its own). A new profile
// starts from the default settings, never from the ones in force.
#pragma once

#include <windows.h>

namespace halvik::ui {

// Runs the dialog modally; its end code (IDOK, or -1 when it could not be made).
INT_PTR ShowProfEditDialog(HWND owner);

}  // namespace halvik::ui
