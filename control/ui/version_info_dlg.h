// The version dialog (2009): the product line with the library file's ProductVersion.
#pragma once

#include <windows.h>

namespace halvik::control {

// Runs the dialog modally, owned by `owner`; the dialog's end code.
INT_PTR ShowVersionDialog(HWND owner);

}  // namespace halvik::control
