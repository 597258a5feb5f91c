// The text file of sections and key/value lines in which capture profiles are kept. A
// QS_CPrivateProfile holds one whole file in memory: loads it, answers typed queries,
// takes changes and writes it back. Names and values are bytes in the system code page;
// nothing is converted. No Win32 call is made here, so the format is also built natively
// and run under the sanitizers and the fuzzer.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace halvik::control {

// Byte-wise order of unsigned bytes; a proper prefix sorts first ("Ver" before
// "Video_Width", upper-case before lower-case). Written out rather than left to the
// standard library so that the order of files does not depend on the char type's sign.
struct ByteLess {
  bool operator()(const std::string& a, const std::string& b) const {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    const int c = common ? std::memcmp(a.data(), b.data(), common) : 0;
    return c != 0 ? c < 0 : a.size() < b.size();
  }
};

// One section: keys to values, ordered by key, case-sensitive.
class QS_CMapSection {
 public:
  using Entries = std::map<std::string, std::string, ByteLess>;

  virtual ~QS_CMapSection() = default;

  // The value of `key`, or null when the section has no such key.
  const std::string* Find(const std::string& key) const;
  void Set(const std::string& key, const std::string& value) { entries_[key] = value; }
  const Entries& Items() const { return entries_; }

 private:
  Entries entries_;
};

inline constexpr const char* kNotDataMarker = "**NOT_DAT**";

// Largest file Load reads. Profiles are a few hundred bytes of text; the dialogs read
// every file of the profile folder on the user-interface thread, so a large file that
// happens to lie there is refused unread rather than read whole.
inline constexpr std::size_t kMaxProfileFileBytes = 64 * 1024;

// The whole file. Every result is 1 for success and 0 for failure; a name is "absent"
// when the pointer is null.
class QS_CPrivateProfile {
 public:
  using Sections = std::map<std::string, std::unique_ptr<QS_CMapSection>, ByteLess>;

  QS_CPrivateProfile() = default;
  virtual ~QS_CPrivateProfile() = default;
  QS_CPrivateProfile(const QS_CPrivateProfile&) = delete;
  QS_CPrivateProfile& operator=(const QS_CPrivateProfile&) = delete;

  // Replaces the content with the file's. 0 for an empty path, a file that cannot be
  // read or is larger than kMaxProfileFileBytes, or a section name that occurs twice (what was parsed before it stays).
  int Load(const char* path);
  // Writes the whole content. The old file is replaced in one step only after the new
  // bytes were written, flushed and closed without error; otherwise it stays as it was
  // and the result is 0.
  int Save(const char* path) const;
  int Load(const std::string& path) { return Load(path.c_str()); }
  int Save(const std::string& path) const { return Save(path.c_str()); }

  // The same two on bytes in memory: what Load parses and what Save writes.
  int LoadText(std::string_view text);
  std::string SaveText() const;

  // `out` = the value, or `defaultValue` (null: empty) when the key is missing. 1 when the
  // section exists, even if the key does not.
  int GetString(const char* section, const char* defaultValue, const char* key, std::string& out) const;
  // `out` = `defaultValue`, then the value parsed as a signed decimal when it is not
  // empty; 0 when the section is missing.
  int GetInt(const char* section, const char* key, int& out, int defaultValue) const;
  int SetString(const char* value, const char* section, const char* key);
  int SetInt(const char* section, const char* key, int value);
  // 1 with the value (its first `maxLength` bytes unless -1) when the key is present and
  // is not literally "**NOT_DAT**"; else 0 with `out` empty.
  int GetStringOrMissing(const char* key, std::string& out, const char* section, int maxLength) const;

  // Rectangle fields as keys "left", "top", "right", "bottom" of `section`. GetRect keeps
  // the rectangle's own values for missing keys. Both always return 1.
  template <typename Rect>
  int GetRect(const char* section, Rect& rect) const {
    rect.left = IntOr(section, "left", rect.left);
    rect.top = IntOr(section, "top", rect.top);
    rect.right = IntOr(section, "right", rect.right);
    rect.bottom = IntOr(section, "bottom", rect.bottom);
    return 1;
  }
  template <typename Rect>
  int SetRect(const char* section, const Rect& rect) {
    SetInt(section, "left", rect.left);
    SetInt(section, "top", rect.top);
    SetInt(section, "right", rect.right);
    SetInt(section, "bottom", rect.bottom);
    return 1;
  }

  const Sections& AllSections() const { return sections_; }
  const QS_CMapSection* FindSection(const std::string& name) const;
  void Clear() { sections_.clear(); }

 private:
  int IntOr(const char* section, const char* key, int defaultValue) const {
    int value = defaultValue;
    GetInt(section, key, value, defaultValue);
    return value;
  }

  Sections sections_;
};

// The base of the capture profile classes.
class QS_CPrivateProfile2 : public QS_CPrivateProfile {};

// strtol in base 10 clamped to 32 bits: leading white space, an optional sign, the digits
// up to the first other character; no digits give 0.
int ParseDecimal(std::string_view text);

}  // namespace halvik::control
