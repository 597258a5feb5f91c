// Whole-file reads and writes for the profile files. A write never leaves a half-written
// settings file behind: the new bytes go to a temporary file in the same folder, every
// write, the flush and the close are checked, and only then does the new file take the
// old one's place in a single step. On any failure the old file stays untouched.
#pragma once

#include <string>
#include <string_view>

namespace halvik::control {

// The file's bytes in `out`; false when it cannot be opened or read (a folder, say) or
// holds more than `maxBytes`, which then are not read past the limit.
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes);

// Replaces (or creates) the file at `path` with exactly `bytes`; false when anything on
// the way failed, and then the file at `path` is as it was before.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// The folder part of `path` with its last "\" or "/" ("C:\", "/tmp/"), or empty for a
// bare file name; the temporary file of a write goes there.
inline std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace halvik::control
