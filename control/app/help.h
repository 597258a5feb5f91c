// Opening the help file beside the library with the system's HTML help viewer, in the
// user's UI language.
#pragma once

#include "common/win/ui_language.h"

namespace halvik::control {

inline constexpr const char* kEnglishHelpFile = "Tollan.en.chm";

// The file to open: the English help when English is chosen and it is delivered,
// otherwise the Japanese "Tollan.chm" (whose absence message 1004 reports).
const char* HelpFileFor(win::UiLanguage language, bool englishDelivered);

// 1 when the viewer was asked to show the contents; 0 after message 1004 named the
// missing file.
int OpenHelpContents();

}  // namespace halvik::control
