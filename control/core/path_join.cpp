#include "control/core/path_join.h"

namespace halvik::control {
namespace {

bool IsBareDrive(const std::string& path) {
  return path.size() == 2 && path[1] == ':';
}

}  // namespace

std::string JoinPath(const std::string& first, const std::string& second) {
  std::string tail = second;
  if (!tail.empty() && tail.front() == '\\') tail.erase(0, 1);
  if (first.empty()) return tail;
  // A trailing byte 0x5C may be the second byte of a Shift-JIS character in principle, but
  // every folder the library joins is a system path or one of its own ASCII names.
  if (first.back() == '\\' || IsBareDrive(first)) return first + tail;
  return first + '\\' + tail;
}

std::string FolderOf(const std::string& path) {
  const auto cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(0, cut);
}

std::string NumberedName(const std::string& pathWithoutExtension, int number, const std::string& extension) {
  return pathWithoutExtension + "(" + std::to_string(number) + ")" + extension;
}

}  // namespace halvik::control
