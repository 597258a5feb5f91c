// The library's conversions at its byte edges, through the system: the Shift-JIS codec
// gives what the system's code page 932 gives, byte for byte and character for character;
// and a text goes to the system code page exactly or not at all. Runs in the Japanese
// and the English prefix.
#include "control/core/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "control/core/shift_jis.h"

namespace halvik::control {
namespace {

std::u16string Utf16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

std::wstring SystemShiftJis(const std::string& bytes) {
  wchar_t text[8] = {};
  const int length = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), text, 8);
  return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

// Every one- and two-byte character reads as the system reads it. Where the system has no
// character it gives its default; the codec gives the same.
TEST(WideText, TheCodecReadsShiftJisAsTheSystemDoes) {
  ASSERT_TRUE(IsValidCodePage(932));
  int differences = 0;
  for (int first = 0; first < 256; ++first) {
    const auto lead = static_cast<unsigned char>(first);
    if (!sjis::IsLeadByte(lead)) {
      const std::string single(1, static_cast<char>(lead));
      EXPECT_EQ(sjis::Decode(single), Utf16(SystemShiftJis(single))) << "byte " << first;
      continue;
    }
    for (int second = 0x40; second <= 0xFC; ++second) {
      if (!sjis::IsTrailByte(static_cast<unsigned char>(second))) continue;
      const std::string pair{static_cast<char>(lead), static_cast<char>(second)};
      const std::u16string system = Utf16(SystemShiftJis(pair));
      if (sjis::Decode(pair) != system && ++differences <= 10) {
        ADD_FAILURE() << std::hex << "bytes " << first << " " << second << ": system " << int(system[0]) << ", codec "
                      << int(sjis::Decode(pair)[0]);
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// Every character the codec writes, the system writes the same way, refusing look-alikes.
TEST(WideText, TheCodecWritesShiftJisAsTheSystemDoes) {
  int differences = 0;
  for (int code = 1; code < 0x10000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const wchar_t character = static_cast<wchar_t>(code);
    char system[4] = {};
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &character, 1, system, 4, nullptr, &usedDefault);
    const bool systemHas = length > 0 && !usedDefault;
    std::string codec;
    const bool codecHas = sjis::Encode(std::u16string(1, static_cast<char16_t>(code)), codec);
    const std::string systemBytes(system, static_cast<std::size_t>(systemHas ? length : 0));
    if ((codecHas != systemHas || (codecHas && codec != systemBytes)) && ++differences <= 10) {
      ADD_FAILURE() << std::hex << "U+" << code << ": system " << (systemHas ? "writes it" : "lacks it")
                    << ", codec " << (codecHas ? "writes it" : "lacks it");
    }
  }
  EXPECT_EQ(differences, 0);
}

// A text reaches the system code page exactly, or the conversion says it cannot.
TEST(WideText, ToCodePageExactlyRefusesWhatTheCodePageLacks) {
  const struct Case {
    const wchar_t* text;
    bool inWestern, inShiftJis;
  } cases[] = {
      {L"", true, true},
      {L"C:\\movies\\clip.avi", true, true},
      {L"C:\\\u30bd\u8868\\\u80fd.avi", false, true},  // ソ表\能: trail bytes 0x5C in 932
      {L"\uff76\uff92\uff97", false, true},             // half-width katakana
      {L"clip \u00fc.avi", true, false},                // 932's best fit would write "u"
      {L"\u00a5100", true, false},                      // the yen sign: 932's best fit is the backslash
      {L"clip \u2713", false, false},
      {L"clip \U0001F3A5", false, false},
  };
  const UINT codePage = GetACP();
  if (codePage != 932 && codePage != 1252) GTEST_SKIP() << "the table knows code pages 932 and 1252";
  for (const Case& c : cases) {
    const bool held = codePage == 932 ? c.inShiftJis : c.inWestern;
    std::string bytes = "untouched";
    EXPECT_EQ(ToCodePageExactly(c.text, bytes), held) << codePage << ": " << std::wstring(c.text).size();
    if (held) {
      EXPECT_EQ(FromCodePage(bytes), c.text);
    } else {
      EXPECT_EQ(bytes, "untouched") << "nothing is written for a text that cannot be held";
    }
  }
}

}  // namespace
}  // namespace halvik::control
