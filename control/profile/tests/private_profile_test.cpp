// The profile file format through its edge cases, as a table of file texts and the
// content each must give, plus the typed getters, the byte form Save writes, and the
// round trip through a real file. Runs natively under the sanitizers and under Wine.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "control/profile/private_profile.h"
#include "control/profile/tests/temp_folder.h"

namespace halvik::control {
namespace {

// "[name]key=value;key=value;|" for each section in map order.
std::string Dump(const QS_CPrivateProfile& profile) {
  std::string out;
  // A section without keys still appears, as "[A]|", which tells it apart from a section that is
  // absent.
  for (const auto& [name, section] : profile.AllSections()) {
    out += "[" + name + "]";
    for (const auto& [key, value] : section->Items()) out += key + "=" + value + ";";
    out += "|";
  }
  return out;
}

// One file text with the expected return value of LoadText and the expected Dump. The dump counts
// for failed loads too: a duplicate section gives 0, yet what was read before it stays.
struct LoadCase {
  const char* what;
  const char* text;
  int result;
  const char* dump;
};

// Two rows need tracing. In the "[]" row, "[]" becomes a key of section A with an empty value,
// while "[ ]" trims to a section with an empty name, which sorts first. In the comment row, ";real
// comment" starts at the first character and is dropped, but "  ;note" has spaces before it, so it
// is trimmed and kept as the key ";note".
const LoadCase kLoadCases[] = {
    {"duplicate section fails", "[A]\nx=1\n[A]\n", 0, "[A]x=1;|"},
    {"last occurrence of a key wins", "[A]\nx=1\nx=2\n", 1, "[A]x=2;|"},
    {"key and value trimmed, inner text kept", "[A]\n  key  =  a = b  \n", 1, "[A]key=a = b;|"},
    {"line without = is a key with empty value", "[A]\nnovalue\n", 1, "[A]novalue=;|"},
    {"empty key ignored", "[A]\n=5\n  = 6\n", 1, "[A]|"},
    {"comment only at the very first character", "[A]\n;real comment\n  ;note\n", 1, "[A];note=;|"},
    {"[] is no header, [ ] is the empty name", "[A]\n[]\n[ ]\nk=v\n", 1, "[]k=v;|[A][]=;|"},
    {"lines before the first header ignored", "x=1\n;c\n[A]\ny=2\n", 1, "[A]y=2;|"},
    {"CRLF line ends", "[A]\r\nx=1\r\n\r\n[B]\r\ny=\r\n", 1, "[A]x=1;|[B]y=;|"},
    {"last line without a line end", "[A]\nx=1", 1, "[A]x=1;|"},
    {"tabs trimmed like spaces", "\t[ B ]\t\n\tk\t=\tv w\t\n", 1, "[B]k=v w;|"},
    {"values keep ; and = and bytes", "[A]\nv=x;y=z\n", 1, "[A]v=x;y=z;|"},
    {"names are case-sensitive", "[A]\nType=1\ntype=2\n[a]\n", 1, "[A]Type=1;type=2;|[a]|"},
    {"blank and white lines ignored", "[A]\n\n   \n\t\n", 1, "[A]|"},
    {"empty file", "", 1, ""},
    {"order is by unsigned bytes", "[\xe3\x83\x87]\n[b]\n[SRCINFO_DESKTOP_RECT]\n[SRCINFO]\n", 1,
     "[SRCINFO]|[SRCINFO_DESKTOP_RECT]|[b]|[\xe3\x83\x87]|"},
};

class LoadTable : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, GivesContent) {
  QS_CPrivateProfile profile;
  // Both checks are EXPECT, so a wrong return value does not hide what was stored.
  EXPECT_EQ(profile.LoadText(GetParam().text), GetParam().result) << GetParam().what;
  EXPECT_EQ(Dump(profile), GetParam().dump) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, LoadTable, testing::ValuesIn(kLoadCases));

struct IntCase {
  const char* value;
  int expected;
};

// Values out of range stop at the nearest limit instead of wrapping: 4294967288 is 2^32 - 8 and
// would become -8 in 32 bits, but gives INT_MAX. Reading stops at the first character that is no
// decimal digit, so "12abc" gives 12 and "0x10" gives 0. A sign must touch its digits, hence 0 for
// "- 5".
const IntCase kIntCases[] = {
    {"-8", -8},           {"4294967288", INT_MAX}, {"-4294967288", INT_MIN}, {"12abc", 12},
    {"abc", 0},           {"  +7", 7},             {"-0", 0},                {"2147483647", INT_MAX},
    {"2147483648", INT_MAX}, {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"99999999999999999999999", INT_MAX},
    {"- 5", 0},           {"0x10", 0},             {"007", 7},
};

class IntTable : public testing::TestWithParam<IntCase> {};

TEST_P(IntTable, ParsesLikeStrtolClamped) {
  QS_CPrivateProfile profile;
  profile.SetString(GetParam().value, "S", "k");
  // Neither 12345 nor the default 77 is an expected value in the table, so an output left
  // unwritten or a wrong fall back to the default would show. Text such as "abc" is present and
  // reads as 0, not as the default.
  int out = 12345;
  EXPECT_EQ(profile.GetInt("S", "k", out, 77), 1);
  EXPECT_EQ(out, GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, IntTable, testing::ValuesIn(kIntCases));

// The return value tells whether the section exists, not whether the key does: a missing key in
// "S" gives 1, a missing section gives 0. The default reaches the output in all three cases.
TEST(PrivateProfile, GetIntKeepsDefaultForEmptyOrMissing) {
  QS_CPrivateProfile profile;
  profile.SetString("", "S", "empty");
  int out = 0;
  EXPECT_EQ(profile.GetInt("S", "empty", out, 42), 1);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(profile.GetInt("S", "missing", out, 43), 1);
  EXPECT_EQ(out, 43);
  EXPECT_EQ(profile.GetInt("Nope", "k", out, 44), 0);
  EXPECT_EQ(out, 44);
}

TEST(PrivateProfile, SetIntWritesSignedDecimal) {
  QS_CPrivateProfile profile;
  // INT_MIN is included because it has no positive counterpart in an int, so code that negates the
  // value before printing would overflow.
  for (int value : {-8, 0, 123, INT_MAX, INT_MIN}) {
    ASSERT_EQ(profile.SetInt("S", "k", value), 1);
    std::string text;
    profile.GetString("S", nullptr, "k", text);
    EXPECT_EQ(text, std::to_string(value));
    int back = 0;
    // The default 1 is not among the values, so falling back to it would be noticed.
    profile.GetInt("S", "k", back, 1);
    EXPECT_EQ(back, value);
  }
}

TEST(PrivateProfile, GetStringResultFollowsTheSection) {
  QS_CPrivateProfile profile;
  profile.SetString("v", "S", "k");
  std::string out;
  EXPECT_EQ(profile.GetString("S", "dflt", "missing", out), 1);
  EXPECT_EQ(out, "dflt");
  // A null default reads as an empty string.
  EXPECT_EQ(profile.GetString("S", nullptr, "missing", out), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(profile.GetString("T", "dflt", "k", out), 0);
  EXPECT_EQ(out, "dflt");
  // A null section or an empty key gives 0 even though "S" holds the key, and SetString likewise
  // refuses null names.
  EXPECT_EQ(profile.GetString(nullptr, "d", "k", out), 0);
  EXPECT_EQ(profile.GetString("S", "d", "", out), 0);
  EXPECT_EQ(profile.GetString("S", "d", "k", out), 1);
  EXPECT_EQ(out, "v");
  EXPECT_EQ(profile.SetString("x", nullptr, "k"), 0);
  EXPECT_EQ(profile.SetString("x", "S", nullptr), 0);
}

// Unlike GetString, this getter gives 0 for a missing key even when the section exists, and it
// empties the output. The last argument limits the length in bytes: 3 turns "abcdef" into "abc",
// and -1 sets no limit.
TEST(PrivateProfile, GetStringOrMissing) {
  QS_CPrivateProfile profile;
  profile.SetString("**NOT_DAT**", "S", "literal");
  profile.SetString("**not_dat**", "S", "lower");
  profile.SetString("abcdef", "S", "long");
  std::string out = "junk";
  EXPECT_EQ(profile.GetStringOrMissing("missing", out, "S", -1), 0);
  EXPECT_EQ(out, "");
  out = "junk";
  EXPECT_EQ(profile.GetStringOrMissing("long", out, "Nope", -1), 0);
  EXPECT_EQ(out, "");
  // This exact text counts as missing even when it is stored, so a profile cannot hold it as a
  // value. The comparison is case-sensitive, as the next check shows.
  EXPECT_EQ(profile.GetStringOrMissing("literal", out, "S", -1), 0);
  EXPECT_EQ(profile.GetStringOrMissing("lower", out, "S", -1), 1);
  EXPECT_EQ(out, "**not_dat**");
  EXPECT_EQ(profile.GetStringOrMissing("long", out, "S", 3), 1);
  EXPECT_EQ(out, "abc");
  EXPECT_EQ(profile.GetStringOrMissing("long", out, "S", -1), 1);
  EXPECT_EQ(out, "abcdef");
}

// SetRect and GetRect accept this local type, so they rely on the four edge members and not on
// RECT itself.
struct TestRect {
  int left, top, right, bottom;
};

TEST(PrivateProfile, RectKeysAndDefaults) {
  QS_CPrivateProfile profile;
  EXPECT_EQ(profile.SetRect("R", TestRect{-1280, 2, 3, 4}), 1);
  // The keys come out in byte order, not in the order of the struct's members.
  EXPECT_EQ(profile.SaveText(), "[R]\r\nbottom=4\r\nleft=-1280\r\nright=3\r\ntop=2\r\n\r\n");
  TestRect back{9, 9, 9, 9};
  EXPECT_EQ(profile.GetRect("R", back), 1);
  EXPECT_EQ(back.left, -1280);
  EXPECT_EQ(back.bottom, 4);
  // LoadText drops the four keys set above, so only left is present. The other edges keep what the
  // caller's rectangle held on entry: its own values are the defaults.
  ASSERT_EQ(profile.LoadText("[R]\nleft=5\n"), 1);
  TestRect partial{1, 2, 3, 4};
  EXPECT_EQ(profile.GetRect("R", partial), 1);
  EXPECT_EQ(partial.left, 5);
  EXPECT_EQ(partial.top, 2);
  EXPECT_EQ(partial.right, 3);
  EXPECT_EQ(partial.bottom, 4);
  TestRect none{7, 8, 9, 10};
  // A missing section still gives 1 here, where GetInt and GetString give 0.
  EXPECT_EQ(profile.GetRect("Missing", none), 1);
  EXPECT_EQ(none.left, 7);
  EXPECT_EQ(none.bottom, 10);
}

// The order of the SetString calls is lost: "A" (0x41) comes before "b" (0x62), and "Ver" before
// "x" for the same reason. An empty value still gets its line.
TEST(PrivateProfile, SaveListsSectionsInOrderEachEndingWithAnEmptyLine) {
  QS_CPrivateProfile profile;
  profile.SetString("2", "b", "y");
  profile.SetString("1", "A", "x");
  profile.SetString("", "A", "Ver");
  EXPECT_EQ(profile.SaveText(), "[A]\r\nVer=\r\nx=1\r\n\r\n[b]\r\ny=2\r\n\r\n");
}

TEST(PrivateProfile, SaveAndLoadThroughAFileRoundTrip) {
  test::TempFolder folder;
  const std::string path = folder.File("round.cpf");
  QS_CPrivateProfile profile;
  // Bytes with the high bit set must reach the file and come back unchanged.
  profile.SetString("\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67", "ProfCapUser", "ProfName");  // Shift-JIS
  profile.SetString("a = b ; c", "S", "inner");
  profile.SetInt("S", "neg", -1280);
  profile.SetString("", "S", "empty");
  profile.SetString("v", "Z", "k");
  ASSERT_EQ(profile.Save(path.c_str()), 1);

  std::string bytes;
  ASSERT_TRUE(test::ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, profile.SaveText());
  // The first line feed must directly follow the first carriage return. Without any CRLF the right
  // side would be npos + 1, which wraps to 0, and that cannot match because the file starts with
  // "[".
  EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1) << "line ends are CRLF";

  QS_CPrivateProfile back;
  ASSERT_EQ(back.Load(path.c_str()), 1);
  EXPECT_EQ(Dump(back), Dump(profile));
  EXPECT_EQ(back.SaveText(), bytes);
  EXPECT_TRUE(test::OnlyFileIs(folder, "round.cpf")) << "no temporary file left behind";
}

// A failed load does not keep the old content: the profile ends up empty.
TEST(PrivateProfile, LoadReplacesContentAndFailsCleanly) {
  test::TempFolder folder;
  QS_CPrivateProfile profile;
  profile.SetString("v", "Old", "k");
  EXPECT_EQ(profile.Load(""), 0);
  EXPECT_TRUE(profile.AllSections().empty());
  // Content is put back so that the next failure has something to clear.
  profile.SetString("v", "Old", "k");
  EXPECT_EQ(profile.Load(nullptr), 0);
  EXPECT_EQ(profile.Load(folder.File("missing.cpf").c_str()), 0);
  EXPECT_TRUE(profile.AllSections().empty());
  EXPECT_EQ(profile.Load(folder.Path().c_str()), 0) << "a folder is not a profile";
}

// A profile is a few hundred bytes: a file up to the limit loads, one byte more is refused
// (a large file in the profile folder must not be read whole on the dialogs' thread).
TEST(PrivateProfile, LoadRefusesAFileLargerThanTheLimit) {
  test::TempFolder folder;
  // The head ends with ";" at the start of a line, so the filler that follows is one long comment
  // and the profile stays valid at any size.
  const std::string head = "[ProfCapUser]\r\nProfName=big\r\n;";
  const std::string tail = "\r\n";
  struct Case {
    std::size_t size;
    int loaded;
  } const cases[] = {{kMaxProfileFileBytes, 1}, {kMaxProfileFileBytes + 1, 0}, {4 * kMaxProfileFileBytes, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = folder.File("big.cpf");
    // The filler is the wanted size less head and tail, so the file has exactly c.size bytes.
    ASSERT_TRUE(test::WriteFileBytes(path, head + std::string(c.size - head.size() - tail.size(), 'x') + tail));
    QS_CPrivateProfile profile;
    EXPECT_EQ(profile.Load(path.c_str()), c.loaded);
    std::string name;
    profile.GetString("ProfCapUser", "<none>", "ProfName", name);
    EXPECT_EQ(name, c.loaded ? "big" : "<none>");
  }
}

}  // namespace
}  // namespace halvik::control
