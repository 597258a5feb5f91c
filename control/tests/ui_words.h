// The language a UI text suite expects the library to speak, and texts given in both
// languages. The suites run in the Japanese prefix, in the English one (HALVIK_LOCALE=
// english) and there again with HALVIK_UI_LANGUAGE=ja; each run expects the language a
// user of that system would read.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"

namespace halvik::test {

// A text as the Japanese and the English user interface show it.
struct Words {
  const wchar_t* ja = nullptr;
  const wchar_t* en = nullptr;
};

inline bool EnvIs(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set && std::strcmp(set, value) == 0;
}

inline bool InEnglishPrefix() { return EnvIs("HALVIK_LOCALE", "english"); }

// English in the English prefix unless the Japanese switch is on; Japanese in the Japanese
// prefix unless the English one is.
inline bool ExpectsEnglish() {
  if (EnvIs("HALVIK_UI_LANGUAGE", "ja")) return false;
  if (EnvIs("HALVIK_UI_LANGUAGE", "en")) return true;
  return InEnglishPrefix();
}

inline const wchar_t* In(const Words& words) { return ExpectsEnglish() ? words.en : words.ja; }

// Pictures of the Japanese switch's run get their own names beside the English ones.
inline std::string PictureSuffix() { return EnvIs("HALVIK_UI_LANGUAGE", "ja") ? "-ja" : ""; }

// The English prefix really lacks Japanese in its code page and speaks English.
inline void ExpectPrefixAsLabelled() {
  if (!InEnglishPrefix()) return;
  ASSERT_EQ(GetACP(), 1252u) << "the English prefix has the Western code page, which lacks Japanese";
  ASSERT_EQ(GetUserDefaultUILanguage(), 0x0409) << "and English as its language";
}

inline std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// A text suite's start: the prefix checked once, and for each test the library started
// afresh, with no stored setting, under a hidden owner as the shell's.
class TextSuite : public LibrarySuite {
 protected:
  static void SetUpTestSuite() {
    LibrarySuite::SetUpTestSuite();
    ExpectPrefixAsLabelled();
  }
  void StartLibrary() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    DeleteFileA(AppSettingsPath().c_str());
    owner_.Reset(CreateHiddenOwner());
    ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
  }
  void StopLibrary() {
    dll_.Finalize();
    owner_.Reset();
    PumpUntil(dll_, [] { return false; }, 200);
  }

  UniqueWindow owner_;
};

}  // namespace halvik::test
