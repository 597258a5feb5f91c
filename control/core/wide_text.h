// The library's texts are UTF-16 from the string table to the screen; the system code page
// is only where bytes are kept (paths and names in profiles and the registry, the
// exports' char* arguments). These convert at those edges and fill a table text's one
// text argument without a trip through the code page.
#pragma once

#include <string>

namespace halvik::control {

// Bytes in the system code page (Shift-JIS on a Japanese system) as UTF-16.
std::wstring FromCodePage(const std::string& text);
// Bytes in Shift-JIS (code page 932) as UTF-16, whatever the system's code page: the
// delivered presets are written in it. Read by the library's own codec where the system
// lacks 932.
std::wstring FromShiftJis(const std::string& text);
// UTF-16 in the system code page; what the code page lacks becomes '?'.
std::string ToCodePage(const std::wstring& text);
// UTF-16 in the system code page only if every character comes back the same: false when
// the code page lacks one. A path chosen by the user goes through this before it is kept
// as bytes, since a '?' or a look-alike character would name another file, or none.
bool ToCodePageExactly(const std::wstring& text, std::string& bytes);

// `format` with every "%s" replaced by `argument` and "%%" by "%", as printf would with
// one text argument; the other conversions of the table's texts stay as they are.
std::wstring FormatText(const std::wstring& format, const std::wstring& argument);

}  // namespace halvik::control
