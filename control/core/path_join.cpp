#include "control/core/path_join.h"

namespace halvik::control {
namespace {

bool IsBareDrive(const std::string& path) {
  return path.size() == 2 && path[1] == ':';
}

}  // namespace

std::string JoinPath(const std::string& first, const std::string& second, LeadByteRule isLeadByte) {
  std::string tail = second;
  if (!tail.empty() && tail.front() == '\\') tail.erase(0, 1);
  if (first.empty()) return tail;
  // A folder ending in "ソ" or "表" ends in byte 0x5C too, but that byte is half of a
  // character, not a separator: only a backslash of its own counts.
  const bool endsInSeparator = first.back() == '\\' && LastSeparator(first, isLeadByte) == first.size() - 1;
  if (endsInSeparator || IsBareDrive(first)) return first + tail;
  return first + '\\' + tail;
}

bool IsShiftJisLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

std::size_t LastSeparator(std::string_view path, LeadByteRule isLeadByte) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (isLeadByte(byte)) {
      ++i;  // its second byte may be any value, 0x5C too
    } else if (byte == '\\' || byte == '/') {
      last = i;
    }
  }
  return last;
}

std::string FileNameOf(const std::string& path, LeadByteRule isLeadByte) {
  const std::size_t cut = LastSeparator(path, isLeadByte);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderPartOf(const std::string& path, LeadByteRule isLeadByte) {
  const std::size_t cut = LastSeparator(path, isLeadByte);
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring FolderPartOf(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::string FolderOf(const std::string& path, LeadByteRule isLeadByte) {
  const std::size_t cut = LastSeparator(path, isLeadByte);
  return cut == std::string::npos ? path : path.substr(0, cut);
}

std::string NumberedName(const std::string& pathWithoutExtension, int number, const std::string& extension) {
  return pathWithoutExtension + "(" + std::to_string(number) + ")" + extension;
}

}  // namespace halvik::control
