// The open-file dialog behind the pickers' browse buttons (the movie file of the wizard,
// the still image of the settings). It runs on UTF-16 from the filter to the chosen path,
// so names in any script show and come back whole; whether the code page can hold the
// chosen path is decided where it is kept, not here.
#pragma once

#include <windows.h>

#include <string>

namespace halvik::control {

// "name|pattern|...||" of the string table as the dialog takes it: each '|' a terminator.
std::wstring FileDialogFilter(const std::wstring& text);

// Shows the dialog over `owner` with the filter of string `filterId`, opened in the folder
// of `current` with its file name filled in. The chosen path, or empty when cancelled.
std::wstring ChooseFileToOpen(HWND owner, UINT filterId, const std::wstring& current);

}  // namespace halvik::control
