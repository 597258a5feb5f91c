// The capture record and what a profile file holds of it: reading and writing each
// source kind, the handle text, the limits on text lengths, refused files, and the deep
// copies that keep a movie path valid in every copy.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "control/profile/prof_cap.h"
#include "control/profile/tests/profile_texts.h"
#include "control/profile/tests/temp_folder.h"

namespace halvik::control {
namespace {

struct HandleCase {
  const char* text;
  std::uint32_t value;
};

// The last character has the weight 1 and each one before it 16 times more. A character that is no
// hex digit counts as 0 but keeps its place: "1g2" is 1*256 + 0*16 + 2 = 0x102, and "7 " is 0x70.
// Only 32 bits are kept, so the leading 1 of "123456789" falls away.
const HandleCase kHandleCases[] = {
    {"1a2b", 0x1A2B}, {"1g2", 0x102},  {"1A2B", 0x1A2B},      {"", 0},
    {"zz", 0},        {"0x10", 0x10},  {"123456789", 0x23456789}, {"ffffffff", 0xFFFFFFFF},
    {"  7", 7},       {"7 ", 0x70},
};

class HandleTable : public testing::TestWithParam<HandleCase> {};

TEST_P(HandleTable, ParsedBackwardsFromTheLastCharacter) {
  EXPECT_EQ(ParseWindowHandleText(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, HandleTable, testing::ValuesIn(kHandleCases));

// Loads `text` and reads it as a user profile into `record`.
int ReadUserText(const std::string& text, CQuenbyCapData& record) {
  CProfCapUser file;
  // Text that does not load and text that Read refuses both give 0; callers cannot tell them
  // apart.
  if (!file.LoadText(text)) return 0;
  return file.Read(record);
}

// The handle "1g2" goes through the same parser as the table above and gives 0x102. The missing
// ProfComment reads as an empty string and does not refuse the file, unlike a missing ProfName.
TEST(ProfCapUser, WindowProfileReadsHandleAndArea) {
  CQuenbyCapData record;
  ASSERT_EQ(ReadUserText("[SRCINFO]\nType=1\nSRCINFO_WND_HANDLE=1g2\n[SRCINFO_WND_RECT]\nleft=1\ntop=2\nright=30\n"
                         "bottom=40\n[DSTINFO]\nVideo_Width=320\nVideo_Height=240\nVideo_FrameRate=10\n"
                         "[ProfCapUser]\nProfName=w\n",
                         record),
            1);
  EXPECT_EQ(record.src.nKind, engine::kCapKindWindow);
  EXPECT_EQ(record.src.window.hWnd, WindowFromHandleValue(0x102));
  EXPECT_EQ(record.src.window.rcArea.left, 1);
  EXPECT_EQ(record.src.window.rcArea.bottom, 40);
  EXPECT_EQ(record.dst.nWidth, 320);
  EXPECT_EQ(record.dst.nHeight, 240);
  EXPECT_EQ(record.dst.nFps, 10);
  EXPECT_EQ(record.profName, "w");
  EXPECT_EQ(record.profComment, "");
}

// A window source needs neither a handle nor an area to be accepted; what is absent reads as null
// or 0.
TEST(ProfCapUser, WindowProfileWithoutHandleReadsNull) {
  CQuenbyCapData record;
  ASSERT_EQ(ReadUserText("[SRCINFO]\nType=1\n[ProfCapUser]\nProfName=w\n", record), 1);
  EXPECT_EQ(record.src.window.hWnd, nullptr);
  EXPECT_EQ(record.src.window.rcArea.right, 0);
  // Zero replaces the record's default width, so an accepted file does not leave old destination
  // values in place.
  EXPECT_EQ(record.dst.nWidth, 0) << "no DSTINFO reads as 0";
}

TEST(ProfCapUser, WindowHandleWrittenInLowerCaseHex) {
  CQuenbyCapData record;
  // A new record describes the desktop; clearing src first leaves nothing of that under the window
  // kind.
  record.src = {};
  record.src.nKind = engine::kCapKindWindow;
  record.src.window.hWnd = WindowFromHandleValue(0x1A2B);
  CProfCapUser file;
  ASSERT_EQ(file.Write(record), 1);
  std::string text;
  // The stored text is looked at directly, since the parser takes either case and a round trip
  // alone would not show which one was written.
  file.GetString("SRCINFO", nullptr, "SRCINFO_WND_HANDLE", text);
  EXPECT_EQ(text, "1a2b");
  CQuenbyCapData back;
  ASSERT_EQ(file.Read(back), 1);
  EXPECT_EQ(back.src.window.hWnd, record.src.window.hWnd);
}

TEST(ProfCapUser, DesktopLeftOfThePrimaryScreenRoundTripsThroughAFile) {
  test::TempFolder folder;
  const std::string path = folder.File("left.cpf");
  CQuenbyCapData record;
  // A screen to the left of the primary one has negative x coordinates: this area runs from -1280
  // to 0, so it is 1280 wide. The sign has to survive both writing and parsing.
  record.src.desktop.rcArea = {-1280, 0, 0, 1024};
  record.SetName("left");
  {
    // The writing object ends with this block, so what is read below can come only from the file.
    CProfCapUser file;
    ASSERT_EQ(file.Write(record), 1);
    ASSERT_EQ(file.Save(path.c_str()), 1);
  }
  std::string bytes;
  ASSERT_TRUE(test::ReadFileBytes(path, bytes));
  EXPECT_NE(bytes.find("[SRCINFO_DESKTOP_RECT]\r\nbottom=1024\r\nleft=-1280\r\n"), std::string::npos);

  CProfCapUser file;
  ASSERT_EQ(file.Load(path.c_str()), 1);
  CQuenbyCapData back;
  ASSERT_EQ(file.Read(back), 1);
  EXPECT_EQ(back.src.nKind, engine::kCapKindDesktop);
  EXPECT_EQ(back.src.desktop.rcArea.left, -1280);
  EXPECT_EQ(back.src.desktop.rcArea.bottom, 1024);
  EXPECT_EQ(back.profName, "left");
}

TEST(ProfCapUser, DefaultProfileWritesTheKnownBytes) {
  CQuenbyCapData record;
  // The default area is the primary screen of the machine running the test; a fixed size makes the
  // expected bytes the same everywhere.
  record.src.desktop.rcArea = {0, 0, 1920, 1080};
  record.SetName(test::kDefaultNameSjis);
  CProfCapUser file;
  ASSERT_EQ(file.Write(record), 1);
  EXPECT_EQ(file.SaveText(), test::DefaultProfileBytes(1920, 1080));
}

// All other parts of this file are readable, so the missing name alone causes the refusal. The
// unchanged width shows that Read does not fill the record part by part before it fails.
TEST(ProfCapUser, FileWithoutProfNameIsRefusedAndChangesNothing) {
  CQuenbyCapData record;
  record.SetName("before");
  EXPECT_EQ(ReadUserText("[SRCINFO]\nType=2\n[SRCINFO_DESKTOP_RECT]\nright=5\n[DSTINFO]\nVideo_Width=1\n"
                         "Video_FrameRate=24\n[ProfCapUser]\nProfComment=c\nVer=1\n",
                         record),
            0);
  EXPECT_EQ(record.profName, "before");
  EXPECT_EQ(record.dst.nWidth, kDefaultWidth);
  // As with GetStringOrMissing, a name stored as this text counts as no name.
  EXPECT_EQ(ReadUserText("[SRCINFO]\nType=2\n[ProfCapUser]\nProfName=**NOT_DAT**\n", record), 0);
}

// Types 1 to 3 are the known kinds, so 0 and 4 are the nearest values outside. A file without a
// SRCINFO section is refused as well, and so is a movie without a File key.
TEST(ProfCapUser, UnknownKindsAndMoviesWithoutFileAreRefused) {
  CQuenbyCapData record;
  EXPECT_EQ(ReadUserText("[SRCINFO]\nType=0\n[ProfCapUser]\nProfName=x\n", record), 0);
  EXPECT_EQ(ReadUserText("[SRCINFO]\nType=4\n[ProfCapUser]\nProfName=x\n", record), 0);
  EXPECT_EQ(ReadUserText("[ProfCapUser]\nProfName=x\n", record), 0);
  EXPECT_EQ(ReadUserText("[SRCINFO]\nType=3\n[ProfCapUser]\nProfName=x\n", record), 0);
  // Write checks the kind too, so a record with an unknown one is turned down before anything can
  // be saved.
  record.src.nKind = 5;
  CProfCapUser file;
  EXPECT_EQ(file.Write(record), 0);
}

// The frame rate a destination holds: below the slowest rate the settings dialog offers,
// the file is refused as a whole, as for an unknown source kind.
struct FrameRateCase {
  const char* dstInfo;  // the lines of "DSTINFO", or null for a file without the section
  bool accepted;
  int fps;  // read when accepted
};

// The lowest accepted rate is 1, which makes 0 the nearest refused one. A value without digits,
// such as "fast", reads as 0 and fails the same check. The check applies only when the section
// exists, which is why the last row passes with a rate of 0.
const FrameRateCase kFrameRateCases[] = {
    {"Video_FrameRate=1\n", true, 1},
    {"Video_FrameRate=60\n", true, 60},
    {"Video_FrameRate=0\n", false, 0},
    {"Video_FrameRate=-5\n", false, 0},
    {"Video_FrameRate=-2147483648\n", false, 0},
    {"Video_FrameRate=\n", false, 0},
    {"Video_FrameRate=fast\n", false, 0},
    {"Video_Width=320\nVideo_Height=240\n", false, 0},  // no rate at all
    {nullptr, true, 0},  // no destination at all: zeros, as such files always read
};

// GoogleTest finds this function by the argument's type and uses it to print a row in its
// messages. The null case needs its own text because streaming a null char pointer is undefined.
void PrintTo(const FrameRateCase& c, std::ostream* out) { *out << (c.dstInfo ? c.dstInfo : "(no DSTINFO)"); }

class FrameRateTable : public testing::TestWithParam<FrameRateCase> {};

TEST_P(FrameRateTable, RatesBelowTheSlowestOfferedAreRefused) {
  const FrameRateCase& c = GetParam();
  std::string text = "[SRCINFO]\nType=2\n[SRCINFO_DESKTOP_RECT]\nright=5\n[ProfCapUser]\nProfName=rate\n";
  // The destination goes at the end under its own header, so a null row leaves out the whole
  // section and not just its keys.
  if (c.dstInfo) text += std::string("[DSTINFO]\nVer=1\n") + c.dstInfo;
  CQuenbyCapData record;
  record.SetName("before");
  const std::string shown = c.dstInfo ? c.dstInfo : "(no DSTINFO)";
  ASSERT_EQ(ReadUserText(text, record), c.accepted ? 1 : 0) << shown;
  if (c.accepted) {
    EXPECT_EQ(record.dst.nFps, c.fps) << shown;
    EXPECT_EQ(record.profName, "rate") << shown;
  } else {
    EXPECT_EQ(record.dst.nFps, kDefaultFps) << shown << ": the record is unchanged";
    EXPECT_EQ(record.profName, "before") << shown;
    // The text says right=5, so a record filled before the rate was checked would show here.
    EXPECT_EQ(record.src.desktop.rcArea.right, PrimaryScreenRect().right) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTable, testing::ValuesIn(kFrameRateCases));

TEST(ProfCapUser, MoviePathIsCutTo259Bytes) {
  // The path has 3 + 300 + 4 = 307 bytes; the cut to 259 takes the extension with it, and the file
  // is still accepted.
  const std::string longPath = "C:\\" + std::string(300, 'm') + ".avi";
  CQuenbyCapData record;
  ASSERT_EQ(ReadUserText("[SRCINFO]\nType=3\nFile=" + longPath + "\n[ProfCapUser]\nProfName=movie\n", record), 1);
  EXPECT_EQ(record.src.nKind, engine::kCapKindMovie);
  EXPECT_EQ(record.filePath, longPath.substr(0, 259));
  // The source points into the record's own string, so the pointer must be set from the shortened
  // text.
  EXPECT_EQ(record.src.movie.pszFilePath, record.filePath.c_str());
}

TEST(ProfCapUser, MovieProfileRoundTrip) {
  CQuenbyCapData record;
  record.SetFileSource("C:\\movies\\a b.avi");
  record.SetName("m");
  // A key ends at the first "=" and a comment line needs ";" as its first character, so both may
  // appear inside a value.
  record.SetComment("comment = text; more");
  CProfCapUser file;
  ASSERT_EQ(file.Write(record), 1);
  CProfCapUser reread;
  // The second object gets only the saved text, so nothing held in the first one can help the
  // reading.
  ASSERT_EQ(reread.LoadText(file.SaveText()), 1);
  CQuenbyCapData back;
  ASSERT_EQ(reread.Read(back), 1);
  EXPECT_STREQ(back.src.movie.pszFilePath, "C:\\movies\\a b.avi");
  EXPECT_EQ(back.profComment, "comment = text; more");
}

TEST(CQuenbyCapData, DefaultIsTheWholePrimaryScreenAt640x480x24) {
  const CQuenbyCapData record;
  EXPECT_EQ(record.src.nKind, engine::kCapKindDesktop);
  const RECT screen = PrimaryScreenRect();
  EXPECT_EQ(record.src.desktop.rcArea.left, 0);
  EXPECT_EQ(record.src.desktop.rcArea.right, screen.right);
  EXPECT_EQ(record.src.desktop.rcArea.bottom, screen.bottom);
  EXPECT_EQ(record.dst.nWidth, 640);
  EXPECT_EQ(record.dst.nHeight, 480);
  EXPECT_EQ(record.dst.nFps, 24);
  EXPECT_EQ(record.dst.hPreviewWnd, nullptr);
  EXPECT_EQ(record.dst.szStillImagePath[0], '\0');
  EXPECT_TRUE(record.filePath.empty() && record.profName.empty() && record.profComment.empty());
}

// pszFilePath points into the filePath of the same record. A plain member-by-member copy would
// leave it pointing into the original, so each way of copying has to aim it at the copy's own
// string. The test takes all three: copy constructor, assignment and CopyTo.
TEST(CQuenbyCapData, CopiesOwnTheirMoviePath) {
  auto original = std::make_unique<CQuenbyCapData>();
  original->SetFileSource("C:\\a-path-long-enough-to-live-on-the-heap-of-the-string.avi");
  original->SetName("n");
  const CQuenbyCapData copy(*original);
  CQuenbyCapData assigned;
  assigned = *original;
  CQuenbyCapData copiedTo;
  ASSERT_TRUE(original->CopyTo(copiedTo));
  original.reset();  // the copies must not point into the destroyed record
  // The casts give all three pointers one type, which the braced list needs because copy is const
  // and the others are not.
  for (const CQuenbyCapData* c : {&copy, static_cast<const CQuenbyCapData*>(&assigned),
                                   static_cast<const CQuenbyCapData*>(&copiedTo)}) {
    EXPECT_EQ(c->src.movie.pszFilePath, c->filePath.c_str());
    EXPECT_STREQ(c->src.movie.pszFilePath, "C:\\a-path-long-enough-to-live-on-the-heap-of-the-string.avi");
    EXPECT_EQ(c->profName, "n");
  }
  CQuenbyCapData self(copy);
  // Assigning a record to itself must neither lose the path nor leave the pointer aimed at
  // released memory.
  self = self;
  EXPECT_EQ(self.src.movie.pszFilePath, self.filePath.c_str());
  EXPECT_EQ(self.filePath, copy.filePath);
}

TEST(CQuenbyCapData, CopySourceByKind) {
  CQuenbyCapData record;
  engine::CapSrc window{};
  window.nKind = engine::kCapKindWindow;
  window.window.hWnd = WindowFromHandleValue(0x44);
  window.window.rcArea = {1, 2, 3, 4};
  // Only the source is replaced; the handle and area are taken over together with the kind.
  ASSERT_TRUE(record.CopySource(window));
  EXPECT_EQ(record.src.window.hWnd, window.window.hWnd);
  EXPECT_EQ(record.src.window.rcArea.bottom, 4);
  engine::CapSrc bad{};
  // An unknown kind is refused before the record is touched, so the window source from above is
  // still there.
  bad.nKind = 9;
  EXPECT_FALSE(record.CopySource(bad));
  EXPECT_EQ(record.src.nKind, engine::kCapKindWindow) << "nothing copied";
  record.SetWholeDesktop();
  EXPECT_EQ(record.src.nKind, engine::kCapKindDesktop);
  EXPECT_EQ(record.src.desktop.rcArea.right, PrimaryScreenRect().right);
}

TEST(ProfCapApp, PresetNameRequiredTextsCutSizesDefaulted) {
  // The preset holds sizes beforehand, which serve as the defaults for whatever the file leaves
  // out.
  sProfCapAppData preset;
  preset.dst.nWidth = 11;
  preset.dst.nHeight = 22;
  preset.dst.nFps = 33;
  CProfCapApp file;
  ASSERT_EQ(file.LoadText("[ProfCapApp]\nProfComment=c\n[DSTINFO]\nVideo_Width=320\n"), 1);
  // Without ProfName the preset is refused, and the width stays 11 although the file says 320.
  EXPECT_EQ(file.Read(preset), 0);
  EXPECT_EQ(preset.dst.nWidth, 11);

  const std::string longName(300, 'n');
  // Loading again on the same object replaces the earlier text, so the comment "c" is gone and
  // reads as empty below.
  ASSERT_EQ(file.LoadText("[ProfCapApp]\nProfName=" + longName + "\n[DSTINFO]\nVideo_Width=320\n"), 1);
  ASSERT_EQ(file.Read(preset), 1);
  EXPECT_EQ(preset.profName, longName.substr(0, 259));
  EXPECT_EQ(preset.profComment, "");
  EXPECT_EQ(preset.dst.nWidth, 320);
  // Only the width is in the file. Height and rate keep the 22 and 33 set above, whereas a user
  // profile without DSTINFO reads zeros.
  EXPECT_EQ(preset.dst.nHeight, 22);
  EXPECT_EQ(preset.dst.nFps, 33);
}

TEST(ProfCapApp, EnglishTextsAreReadWhereTheFileHasThem) {
  CProfCapApp file;
  sProfCapAppData preset;
  ASSERT_EQ(file.LoadText("[ProfCapApp]\nProfName=j\nProfComment=jc\nProfNameEnglish=e\nProfCommentEnglish=ec\n"), 1);
  ASSERT_EQ(file.Read(preset), 1);
  EXPECT_EQ(preset.profNameEnglish, "e");
  EXPECT_EQ(preset.profCommentEnglish, "ec");
  ASSERT_EQ(file.LoadText("[ProfCapApp]\nProfName=j\n"), 1);
  ASSERT_EQ(file.Read(preset), 1);
  EXPECT_EQ(preset.profNameEnglish, "") << "nothing kept from the file read before";
  EXPECT_EQ(preset.profCommentEnglish, "");
}

TEST(AppPresets, EachLanguageShowsItsTextsAndEnglishFallsBackToTheOwnOnes) {
  sProfCapAppData both{"j", "jc", "e", "ec", {}};
  sProfCapAppData own{"j", "jc", "", "", {}};
  sProfCapAppData nameOnly{"j", "jc", "e", "", {}};
  struct Case {
    const sProfCapAppData* preset;
    bool english;
    const char* name;
    const char* comment;
  } const cases[] = {
      {&both, false, "j", "jc"},  {&both, true, "e", "ec"},     {&own, false, "j", "jc"},
      {&own, true, "j", "jc"},    {&nameOnly, true, "e", ""},   {&nameOnly, false, "j", "jc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PresetName(*c.preset, c.english), c.name);
    EXPECT_EQ(PresetComment(*c.preset, c.english), c.comment);
  }
}

}  // namespace
}  // namespace halvik::control
