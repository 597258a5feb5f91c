// The toolkit's window-placement record is the profile storage's: saved under "Rect",
// "icon" and "max" in the library's registry profile (control/profile/window_placement.h).
#pragma once

#include "control/profile/window_placement.h"

namespace halvik::ui {

using control::QS_CWindowSizeDataRegis;

}  // namespace halvik::ui
