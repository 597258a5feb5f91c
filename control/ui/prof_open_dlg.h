// Dialog 2018: opens one of the user's profiles (chosen by clicking its row), or saves a
// setting as a profile under a new or an existing name (asking before overwriting). The
// list also offers delete and rename, as in the edit dialog.
#pragma once

#include <windows.h>

#include "control/profile/cap_data.h"

namespace halvik::ui {

// Open mode: on IDOK `record` holds the profile read. Save mode: `record` is the
// setting to save; on IDOK it carries the name and comment it was saved with.
INT_PTR ShowProfOpenDialog(HWND owner, bool open, control::CQuenbyCapData& record);

}  // namespace halvik::ui
