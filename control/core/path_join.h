// Joining folder and file names the way every path of the control library is formed:
// one backslash between the parts, none added after a part that already ends in one or
// after a bare drive ("C:"), and a leading backslash of the second part dropped. Plain
// text functions, built natively too.
#pragma once

#include <string>
#include <string_view>

namespace halvik::control {

inline constexpr std::size_t kMaxPathChars = 260;

// Whether a byte starts a two-byte character of the text's code page. Paths are in the
// system code page; Windows code passes SystemLeadByte (control/core/system_code_page.h).
using LeadByteRule = bool (*)(unsigned char byte);
// The lead bytes of Shift-JIS (code page 932): 0x81 to 0x9F and 0xE0 to 0xFC.
bool IsShiftJisLeadByte(unsigned char byte);

// Index of the last "\" or "/" that is a character of its own and not the second byte of
// a two-byte character (in Shift-JIS "ソ" is 0x83 0x5C and "表" 0x95 0x5C); npos if none.
std::size_t LastSeparator(std::string_view path, LeadByteRule isLeadByte);
// The part after the last separator: the file name with its extension (the whole path
// without a separator).
std::string FileNameOf(const std::string& path, LeadByteRule isLeadByte);
// The part before the last separator, or empty without one.
std::string FolderPartOf(const std::string& path, LeadByteRule isLeadByte);

// The same for a UTF-16 path, where a backslash is always a character of its own.
std::wstring FileNameOf(const std::wstring& path);
std::wstring FolderPartOf(const std::wstring& path);

// `first` and `second` with one backslash between them; a trailing 0x5C that is the
// second byte of a character under `isLeadByte` is not a backslash.
std::string JoinPath(const std::string& first, const std::string& second, LeadByteRule isLeadByte);

// The path without its last backslash and what follows; the path itself without one.
std::string FolderOf(const std::string& path, LeadByteRule isLeadByte);

// "%s(%d)%s" of the path without its extension, the number and the extension: the
// candidate names of new profile files.
std::string NumberedName(const std::string& pathWithoutExtension, int number, const std::string& extension);

}  // namespace halvik::control
