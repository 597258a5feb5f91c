// Opening the help file beside the library with the system's HTML help viewer.
#pragma once

namespace halvik::control {

// 1 when the viewer was asked to show the contents; 0 after message 1004 named the
// missing file.
int OpenHelpContents();

}  // namespace halvik::control
