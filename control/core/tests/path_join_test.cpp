#include "control/core/path_join.h"

#include <gtest/gtest.h>

namespace halvik::control {
namespace {

TEST(JoinPath, OneBackslashBetweenTheParts) {
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
  } cases[] = {
      {"C:\\data", "Halvik", "C:\\data\\Halvik"},
      {"C:\\data\\", "Halvik", "C:\\data\\Halvik"},
      {"C:\\data", "\\Halvik", "C:\\data\\Halvik"},
      {"C:\\data\\", "\\Halvik", "C:\\data\\Halvik"},
      {"C:", "Halvik", "C:Halvik"},
      {"C:\\", "Halvik", "C:\\Halvik"},
      {"", "Halvik", "Halvik"},
      {"C:\\data", "", "C:\\data\\"},
      // Folders ending in "ソ" (0x83 0x5C) and "表" (0x95 0x5C): that 0x5C is no separator.
      {"C:\\\x83\x5C", "a.cpf", "C:\\\x83\x5C\\a.cpf"},
      {"C:\\\x95\x5C", "\\a.cpf", "C:\\\x95\x5C\\a.cpf"},
      {"C:\\\x83\x5C\\", "a.cpf", "C:\\\x83\x5C\\a.cpf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinPath(c.first, c.second, IsShiftJisLeadByte), c.joined) << c.first << " + " << c.second;
  // Without a two-byte code page the same trailing byte is a backslash.
  EXPECT_EQ(JoinPath("C:\\\x83\x5C", "a.cpf", [](unsigned char) { return false; }), "C:\\\x83\x5C" "a.cpf");
}

// Shift-JIS names whose second byte is 0x5C ("ソ" 0x83 0x5C, "表" 0x95 0x5C) are not cut
// inside the character; without a two-byte code page every 0x5C is a separator.
TEST(PathSplit, CutsAtTheLastSeparatorThatIsACharacterOfItsOwn) {
  struct Case {
    const char* path;
    LeadByteRule rule;
    const char *folder, *name;
  } const cases[] = {
      {"C:\\Program Files\\Halvik\\Merrow.dll", IsShiftJisLeadByte, "C:\\Program Files\\Halvik", "Merrow.dll"},
      {"C:\\movies\\\x83\x5c\x83\x8a.avi", IsShiftJisLeadByte, "C:\\movies", "\x83\x5c\x83\x8a.avi"},      // ソリ.avi
      {"C:\\\x95\x5c\\clip.avi", IsShiftJisLeadByte, "C:\\\x95\x5c", "clip.avi"},                       // 表\clip.avi
      {"C:\\\x95\x5c\\\x83\x5c.bmp", IsShiftJisLeadByte, "C:\\\x95\x5c", "\x83\x5c.bmp"},           // 表\ソ.bmp
      {"D:/images/\x83\x5c", IsShiftJisLeadByte, "D:/images", "\x83\x5c"},                         // ソ
      {"\x95\x5c", IsShiftJisLeadByte, "", "\x95\x5c"},                                             // 表 alone
      {"C:\\\x95\x5c", [](unsigned char) { return false; }, "C:\\\x95", ""},                     // a one-byte code page
      {"Merrow.dll", IsShiftJisLeadByte, "", "Merrow.dll"},
      {"", IsShiftJisLeadByte, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderPartOf(c.path, c.rule), c.folder);
    EXPECT_EQ(FileNameOf(c.path, c.rule), c.name);
  }
  EXPECT_EQ(FolderOf("Merrow.dll", IsShiftJisLeadByte), "Merrow.dll") << "without a separator the path stays";
  EXPECT_EQ(FolderOf("C:\\\x95\x5c\\Merrow.dll", IsShiftJisLeadByte), "C:\\\x95\x5c");
}

// A UTF-16 path has no two-byte characters to cut inside: ソ and 表 are one unit each.
TEST(PathSplit, UnicodePathsCutAtTheirLastSeparator) {
  const struct Case {
    std::wstring path, folder, name;
  } cases[] = {
      {L"C:\\movies\\\u30bd\u30ea.avi", L"C:\\movies", L"\u30bd\u30ea.avi"},
      {L"C:\\\u8868\\clip \u00fc.avi", L"C:\\\u8868", L"clip \u00fc.avi"},
      {L"D:/images/\U0001F3A5.bmp", L"D:/images", L"\U0001F3A5.bmp"},
      {L"clip.avi", L"", L"clip.avi"},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPartOf(c.path), c.folder);
    EXPECT_EQ(FileNameOf(c.path), c.name);
  }
}

// A lead byte at the very end (a cut-off name) does not read past the text.
TEST(PathSplit, ALeadByteAtTheEndEndsTheText) {
  EXPECT_EQ(LastSeparator(std::string_view("a\\\x83", 3), IsShiftJisLeadByte), 1u);
  EXPECT_EQ(LastSeparator(std::string_view("\x83", 1), IsShiftJisLeadByte), std::string_view::npos);
}

TEST(JoinPath, NumberedProfileNames) {
  EXPECT_EQ(NumberedName("C:\\p\\CapProfData", 1, ".cpf"), "C:\\p\\CapProfData(1).cpf");
  EXPECT_EQ(NumberedName("C:\\p\\CapProfData", 65533, ".cpf"), "C:\\p\\CapProfData(65533).cpf");
}

}  // namespace
}  // namespace halvik::control
