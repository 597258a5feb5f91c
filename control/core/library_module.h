// The control library's own module: the instance every resource (strings, dialogs,
// bitmaps) is loaded from, and the folder the library file sits in. The library's
// DllMain records the instance; a test program that links the core records its own.
#pragma once

#include <windows.h>

#include <string>

namespace halvik::control {

void SetLibraryInstance(HINSTANCE instance);
// The recorded instance, or the program's own module when none was recorded.
HINSTANCE LibraryInstance();

// String `id` of the library's string table as UTF-16, whole whatever the system code
// page: every text the library shows goes through this one.
std::wstring LoadLibraryText(UINT id);
// The same string in the system code page, for the edges that keep bytes (file filters,
// names written into profiles); empty if missing. Characters outside that code page are
// lost, so nothing that is shown takes this path.
std::string LoadLibraryString(UINT id);

// Folder of the library file without a trailing backslash, computed on first use.
const std::string& ModuleDir();

// The name message boxes carry as caption while one is open (string 1000 "Pavoluna").
// Kept so that a box can put back whatever name was in force before it.
const std::wstring& ApplicationName();
void SetApplicationName(const std::wstring& name);

}  // namespace halvik::control
