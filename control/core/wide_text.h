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
// delivered presets are written in it. The system code page where 932 is not installed.
std::wstring FromShiftJis(const std::string& text);
// UTF-16 in the system code page; what the code page lacks becomes '?'.
std::string ToCodePage(const std::wstring& text);

// `format` with every "%s" replaced by `argument` and "%%" by "%", as printf would with
// one text argument; the other conversions of the table's texts stay as they are.
std::wstring FormatText(const std::wstring& format, const std::wstring& argument);

}  // namespace halvik::control
