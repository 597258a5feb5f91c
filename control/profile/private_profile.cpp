/*
 * Parses profile text into a map of sections, each a map of keys to values, and writes those maps
 * back as text. Loading clears the old content first, then goes line by line, the section opened
 * last receiving the entries. The typed getters all go through GetString, whose result tells about
 * the section and not the key; GetStringOrMissing passes a marker as default to notice a missing
 * key. Because the maps are ordered, saving puts sections and keys in byte order, not in the order
 * of the loaded file, and comment lines are not kept.
 */
#include "control/profile/private_profile.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include "control/profile/file_io.h"

namespace halvik::control {
namespace {

// Profile files are Windows files: every line ends with a carriage return and line feed,
// on whatever system they are written.
constexpr std::string_view kLineEnd = "\r\n";

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  // Blank text returns here, since substr at npos would throw std::out_of_range.
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Present(const char* name) { return name != nullptr && *name != '\0'; }

}  // namespace

const std::string* QS_CMapSection::Find(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const QS_CMapSection* QS_CPrivateProfile::FindSection(const std::string& name) const {
  const auto it = sections_.find(name);
  return it == sections_.end() ? nullptr : it->second.get();
}

int QS_CPrivateProfile::Load(const char* path) {
  sections_.clear();
  if (!Present(path)) return 0;
  std::string bytes;
  // The old content is already gone, so a failed read leaves the profile empty.
  if (!ReadWholeFile(path, bytes, kMaxProfileFileBytes)) return 0;
  return LoadText(bytes);
}

int QS_CPrivateProfile::LoadText(std::string_view text) {
  sections_.clear();
  QS_CMapSection* current = nullptr;
  while (!text.empty()) {
    // A line ends at "\n" (the last one may lack it); a "\r" before it belongs to the end.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view trimmed = Trim(line);
    // A bare "[]" is too short for a heading and, inside a section, becomes a key of that name; "[
    // ]" passes and opens a section with an empty name.
    if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      const std::string name(Trim(trimmed.substr(1, trimmed.size() - 2)));
      auto [it, inserted] = sections_.try_emplace(name);
      if (!inserted) return 0;  // a section name may occur only once
      it->second = std::make_unique<QS_CMapSection>();
      current = it->second.get();
      continue;
    }
    // Comments are recognised by the very first character, before any trimming.
    if (current == nullptr || line.empty() || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    // Without "=" the whole line is the key and its value is empty. Only the first "=" splits:
    // "File=a=b" gives the key "File" and the value "a=b".
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(equals + 1));
    if (key.empty()) continue;
    // When a key is repeated within a section, the last line wins.
    current->Set(std::string(key), std::string(value));
  }
  return 1;
}

std::string QS_CPrivateProfile::SaveText() const {
  std::string text;
  for (const auto& [name, section] : sections_) {
    text.append("[").append(name).append("]").append(kLineEnd);
    for (const auto& [key, value] : section->Items()) text.append(key).append("=").append(value).append(kLineEnd);
    text.append(kLineEnd);
  }
  return text;
}

int QS_CPrivateProfile::Save(const char* path) const {
  if (!Present(path)) return 0;
  return ReplaceFileContents(path, SaveText()) ? 1 : 0;
}

int QS_CPrivateProfile::GetString(const char* section, const char* defaultValue, const char* key,
                                  std::string& out) const {
  out = defaultValue ? defaultValue : "";
  if (!Present(section) || !Present(key)) return 0;
  const QS_CMapSection* found = FindSection(section);
  if (found == nullptr) return 0;
  if (const std::string* value = found->Find(key)) out = *value;
  return 1;
}

int QS_CPrivateProfile::GetInt(const char* section, const char* key, int& out, int defaultValue) const {
  out = defaultValue;
  std::string text;
  if (!GetString(section, "", key, text)) return 0;
  // An empty value keeps the default, but a value without digits, such as "abc", gives 0.
  if (!text.empty()) out = ParseDecimal(text);
  return 1;
}

int QS_CPrivateProfile::SetString(const char* value, const char* section, const char* key) {
  if (section == nullptr || key == nullptr) return 0;
  auto& slot = sections_[section];
  // A new name starts as a null pointer and is filled at once, because SaveText and GetString
  // follow the pointer without testing it.
  if (!slot) slot = std::make_unique<QS_CMapSection>();
  slot->Set(key, value ? value : "");
  return 1;
}

int QS_CPrivateProfile::SetInt(const char* section, const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return SetString(text, section, key);
}

int QS_CPrivateProfile::GetStringOrMissing(const char* key, std::string& out, const char* section,
                                           int maxLength) const {
  std::string value;
  // A missing section and a missing key both leave the marker in value, so one comparison covers
  // them.
  GetString(section, kNotDataMarker, key, value);
  if (value == kNotDataMarker) {
    out.clear();
    return 0;
  }
  if (maxLength >= 0 && value.size() > static_cast<std::size_t>(maxLength)) value.resize(maxLength);
  out = std::move(value);
  return 1;
}

int ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  // The digits must follow the sign directly: "-5" gives -5, while "- 5" stops at the blank and
  // gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate the magnitude, stopping once it is past every 32-bit value.
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The test comes before the multiplication, so the result is at most 2147483647 * 10 + 9, far
    // inside 64 bits. Later digits are passed over without changing it.
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (text[i] - '0');
  }
  // The negative limit is one larger than INT_MAX: "-2147483648" is exact, and "-2147483649" is
  // clamped to the same value.
  if (negative) return magnitude > -static_cast<std::int64_t>(INT_MIN) ? INT_MIN : static_cast<int>(-magnitude);
  return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

}  // namespace halvik::control
