// Shift-JIS both ways through the library's own codec, on the code page's rules: texts
// as the delivered presets hold them, half-width katakana, characters whose trail byte is
// the backslash's, and the broken sequences a cut or damaged file holds.
#include "control/core/shift_jis.h"

#include <gtest/gtest.h>

#include <string>

namespace halvik::control::sjis {
namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    hex += kDigits[static_cast<unsigned char>(byte) >> 4];
    hex += kDigits[static_cast<unsigned char>(byte) & 0xF];
  }
  return hex;
}

std::string Hex(const std::u16string& text) {
  std::string hex;
  for (const char16_t c : text) hex += Hex(std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)}) + " ";
  return hex;
}

// Each text written as the bytes and read back as the text.
struct RoundTrip {
  const char* what;
  std::u16string text;
  std::string bytes;
};
const RoundTrip kRoundTrips[] = {
    {"empty", u"", ""},
    {"ASCII, the backslash a backslash", u"C:\\Tollan\\a.cpf", "C:\\Tollan\\a.cpf"},
    {"a preset's name", u"ビデオ通話", "\x83\x72\x83\x66\x83\x49\x92\xca\x98\x62"},
    {"a setting's title", u"設定", "\x90\xdd\x92\xe8"},
    {"trail byte 0x5C", u"ソ表能", "\x83\x5c\x95\x5c\x94\x5c"},
    {"a folder ending in ソ", u"C:\\ソ\\a.avi", "C:\\\x83\x5c\\a.avi"},
    {"half-width katakana", u"ｱｲｳｴｵﾞﾟ｡", "\xb1\xb2\xb3\xb4\xb5\xde\xdf\xa1"},
    {"half-width and full-width mixed", u"ｶﾒﾗカメラ", "\xb6\xd2\xd7\x83\x4a\x83\x81\x83\x89"},
    {"NEC's row 13", u"①Ⅰ㈱", "\x87\x40\x87\x54\x87\x8a"},
    {"symbols of row 2, the not sign full-width", u"∵￢", "\x81\xe6\x81\xca"},
    {"IBM's extension, as the system writes it", u"纊", "\xfa\x5c"},
    {"the user-defined area", u"\uE000", "\xf0\x40"},
    {"the single bytes that have values", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", "\x80\xa0\xfd\xfe\xff"},
};

TEST(ShiftJis, TextsGoBothWaysUnchanged) {
  for (const RoundTrip& c : kRoundTrips) {
    std::string bytes = "untouched";
    EXPECT_TRUE(Encode(c.text, bytes)) << c.what;
    EXPECT_EQ(Hex(bytes), Hex(c.bytes)) << c.what;
    EXPECT_EQ(Decode(c.bytes), c.text) << c.what << ": " << Hex(Decode(c.bytes));
  }
}

// Bytes that are no text: each broken character reads as the code page's default
// character, and what follows it is still read.
TEST(ShiftJis, BrokenSequencesReadAsTheDefaultCharacter) {
  const struct Case {
    const char* what;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"a lead byte at the end", "ab\x83", u"ab・"},
      {"only a lead byte", "\x95", u"・"},
      {"a lead byte takes the backslash after it as its trail byte", std::string("\x83") + "\\" "x", u"ソx"},
      {"a lead byte before a byte that cannot trail", "\x83\x20z", u"・ z"},
      // Most lead bytes are trail bytes too: 0x83 0x83 is ャ, and the 0x5C after it a backslash.
      {"a lead byte before another lead byte", "\x83\x83\x5c", u"ャ\\"},
      {"a trail byte with no character", "\x85\x40" "a", u"・a"},
      {"the last lead byte with no character", "\xfc\xfc", u"・"},
      {"a trail byte of its own", "\x40\x7e", u"@~"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Decode(c.bytes)), Hex(c.text)) << c.what;
}

// Characters the code page lacks make the whole text fail, never a look-alike.
TEST(ShiftJis, CharactersTheCodePageLacksAreRefusedWhole) {
  const struct Case {
    const char* what;
    std::u16string text;
  } cases[] = {
      {"a Latin letter with a mark", u"clip ü.avi"},
      {"the yen sign, which would become a backslash", u"¥100"},
      {"a check mark", u"ok ✓"},
      {"an emoji, a surrogate pair", u"clip \U0001F3A5"},
      {"a lone surrogate", std::u16string(1, u'\xD800')},
      {"Hangul", u"한"},
  };
  for (const Case& c : cases) {
    std::string bytes = "untouched";
    EXPECT_FALSE(Encode(c.text, bytes)) << c.what;
    EXPECT_EQ(bytes, "untouched") << c.what;
  }
}

// The rules of the bytes, at every edge of their ranges.
TEST(ShiftJis, LeadAndTrailBytesFollowTheCodePage) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    const bool trail = (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(byte)), lead) << byte;
    EXPECT_EQ(IsTrailByte(static_cast<unsigned char>(byte)), trail) << byte;
  }
}

// Every character of the table goes out and comes back as itself, each in one or two bytes.
TEST(ShiftJis, EveryCharacterComesBackAsItself) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string text = Decode(bytes);
      ASSERT_EQ(text.size(), 1u) << Hex(bytes);
      if (text[0] == kNoCharacter && bytes != "\x81\x45") continue;
      ++characters;
      std::string again;
      ASSERT_TRUE(Encode(text, again)) << Hex(bytes);
      EXPECT_EQ(Decode(again), text) << Hex(bytes) << " came back as " << Hex(again);
    }
  }
  EXPECT_GT(characters, 9000) << "the table holds the JIS rows, NEC's and IBM's extensions";
}

}  // namespace
}  // namespace halvik::control::sjis
