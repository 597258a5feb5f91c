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

// String `id` of the library's string table in the system code page; empty if missing.
std::string LoadLibraryString(UINT id);

// Folder of the library file without a trailing backslash, computed on first use.
const std::string& ModuleDir();

// The name message boxes carry as caption while one is open (string 1000 "Pavoluna").
// Kept so that a box can put back whatever name was in force before it.
const std::string& ApplicationName();
void SetApplicationName(const std::string& name);

}  // namespace halvik::control
