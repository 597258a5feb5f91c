// Joining folder and file names the way every path of the control library is formed:
// one backslash between the parts, none added after a part that already ends in one or
// after a bare drive ("C:"), and a leading backslash of the second part dropped. Plain
// text functions, built natively too.
#pragma once

#include <string>

namespace halvik::control {

inline constexpr std::size_t kMaxPathChars = 260;

std::string JoinPath(const std::string& first, const std::string& second);

// The path without its last backslash and what follows; the path itself without one.
std::string FolderOf(const std::string& path);

// "%s(%d)%s" of the path without its extension, the number and the extension: the
// candidate names of new profile files.
std::string NumberedName(const std::string& pathWithoutExtension, int number, const std::string& extension);

}  // namespace halvik::control
