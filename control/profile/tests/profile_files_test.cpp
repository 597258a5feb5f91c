// Profile files as the library reads and writes them under Wine: real files in the real
// application-data folder, new file names chosen there, and the boxes a user sees when a
// file cannot be read or written, caught from another thread.
#include "control/profile/profile_files.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "common/win/owners.h"
#include "control/core/messages.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "control/profile/prof_cap.h"
#include "control/profile/tests/profile_texts.h"
#include "control/profile/tests/temp_folder.h"
#include "control/profile/tests/user_folders.h"
#include "tests/support/box_catcher.h"

namespace halvik::control {
namespace {

using halvik::test::BoxCatcher;

// Every test starts as on first use, without <AppData>\Halvik, and has a visible window of
// its own thread that a task-modal box must disable.
class ProfileFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The default name is compared as Shift-JIS bytes, which is code page 932. A failed assertion
    // here skips the test body, but TearDown still runs.
    ASSERT_EQ(GetACP(), 932u) << "the tests run with the Japanese code page";
    // Clears what an interrupted run may have left, because the file name the library picks
    // depends on which files are already in the folder.
    test::RemoveMakerFolder();
    window_.Reset(CreateWindowExA(0, "STATIC", "other window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window_);
  }
  void TearDown() override { test::RemoveMakerFolder(); }

  // Runs `action`, which must show exactly the error box of `message` with `argument`
  // and `code`, task-modal, and closes it.
  template <typename Action>
  void ExpectErrorBox(UINT message, const char* argument, unsigned code, const char* hexCode, Action action) {
    // The catcher must exist before the action runs: the action does not return until its box is
    // closed, so another thread has to close it.
    BoxCatcher catcher("Pavoluna", IDOK);
    action();
    const halvik::test::CaughtBox box = catcher.Result();
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(box.found) << "no box for " << code;
    EXPECT_EQ(box.text, ErrorBoxText(message, argument, code));
    // The line above takes its expected text from ErrorBoxText, so a wrong number format there
    // would go unnoticed. This check uses a literal instead: for "38275" the box must contain
    // "[Error Code=38275]" at the start of a line.
    EXPECT_NE(box.text.find(std::string("\n[Error Code=") + hexCode + "]"), std::string::npos) << box.text;
    EXPECT_TRUE(box.taskModal);
  }

  UniqueWindow window_;
};

TEST_F(ProfileFilesTest, DefaultProfileWrittenByteForByte) {
  CQuenbyCapData record;
  record.SetName(test::kDefaultNameSjis);
  std::string path;
  // With a null path the library chooses folder and name itself. SetUp removed the whole folder
  // tree, so the save also has to create it.
  ASSERT_EQ(SaveProfileFile(nullptr, record, &path), 1);
  EXPECT_EQ(path, JoinPath(test::ProfileFolderPath(), "CapProfData.cpf", SystemLeadByte));
  std::string bytes;
  ASSERT_TRUE(test::ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, test::DefaultProfileBytes(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  // Without this, a screen size of 0 on both sides would let the comparison above pass.
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST_F(ProfileFilesTest, ThirdNewFileIsNumberedTwo) {
  std::string folder = test::ProfileFolderPath();
  // WriteFileBytes creates no folders, so they must exist before the two files are planted.
  ASSERT_TRUE(test::MakeUserFolders());
  // The contents are not profiles; only the names matter for the numbering, and the "x" shows
  // later that this file was not overwritten.
  ASSERT_TRUE(test::WriteFileBytes(JoinPath(folder, "CapProfData.cpf", SystemLeadByte), "x"));
  ASSERT_TRUE(test::WriteFileBytes(JoinPath(folder, "CapProfData(1).cpf", SystemLeadByte), "y"));
  std::string path;
  // An empty path asks for a new file just as null does. CapProfData.cpf and CapProfData(1).cpf
  // are taken, so the third file gets (2).
  ASSERT_EQ(SaveProfileFile("", CQuenbyCapData(), &path), 1);
  EXPECT_EQ(path, JoinPath(folder, "CapProfData(2).cpf", SystemLeadByte));
  std::string first;
  ASSERT_TRUE(test::ReadFileBytes(JoinPath(folder, "CapProfData.cpf", SystemLeadByte), first));
  EXPECT_EQ(first, "x") << "existing files are not touched";
}

TEST_F(ProfileFilesTest, WrittenWindowProfileReadsBack) {
  test::TempFolder folder;
  const std::string path = folder.File("window.cpf");
  CQuenbyCapData record;
  record.src = {};
  record.src.nKind = engine::kCapKindWindow;
  // The number stands for no real window; it only has to come back from its hexadecimal text
  // "1a2b".
  record.src.window.hWnd = WindowFromHandleValue(0x1A2B);
  // The negative left edge checks that the sign survives the round trip.
  record.src.window.rcArea = {-8, 0, 300, 200};
  // The "=" inside the value checks that a line is split at its first "=" only.
  record.SetComment("a window = its frame too");
  ASSERT_EQ(SaveProfileFile(path.c_str(), record, nullptr), 1);
  std::string bytes;
  ASSERT_TRUE(test::ReadFileBytes(path, bytes));
  // Pins lower-case digits without a "0x" prefix, and that Type is the very next key.
  EXPECT_NE(bytes.find("\r\nSRCINFO_WND_HANDLE=1a2b\r\nType=1\r\n"), std::string::npos);
  CQuenbyCapData back;
  ASSERT_EQ(ReadProfileFile(path.c_str(), back), 1);
  EXPECT_EQ(back.src.window.hWnd, record.src.window.hWnd);
  EXPECT_EQ(back.src.window.rcArea.left, -8);
  EXPECT_EQ(back.profComment, "a window = its frame too");
}

// A handle as written in a file, and the number it must be read as.
struct HandleFileCase {
  const char* text;
  std::uint32_t value;
};

TEST_F(ProfileFilesTest, WindowHandleTextsOfRealFiles) {
  test::TempFolder folder;
  // In "1g2" the "g" counts as digit 0 but keeps its place: 1 * 256 + 0 * 16 + 2 = 0x102. Reading
  // does not stop at the bad character, which would give 1.
  for (const HandleFileCase& c : {HandleFileCase{"1a2b", 0x1A2B}, HandleFileCase{"1g2", 0x102}}) {
    const std::string path = folder.File(std::string(c.text) + ".cpf");
    // SRCINFO stands before ProfCapUser here and DSTINFO is absent, unlike in a saved file; the
    // read must still succeed.
    ASSERT_TRUE(test::WriteFileBytes(path, std::string("[SRCINFO]\r\nType=1\r\nSRCINFO_WND_HANDLE=") + c.text +
                                               "\r\n[ProfCapUser]\r\nProfName=w\r\n"));
    CQuenbyCapData record;
    ASSERT_EQ(ReadProfileFile(path.c_str(), record), 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.src.window.hWnd), c.value) << c.text;
  }
}

TEST_F(ProfileFilesTest, MoviePathOfARealFileIsCutTo259Bytes) {
  test::TempFolder folder;
  const std::string path = folder.File("movie.cpf");
  // The path has 3 + 400 + 4 = 407 bytes. The first 259, which with a terminating zero fill
  // MAX_PATH, are "C:\" and 256 letters, so the extension is lost.
  const std::string movie = "C:\\" + std::string(400, 'a') + ".avi";
  ASSERT_TRUE(test::WriteFileBytes(path, "[ProfCapUser]\r\nProfName=m\r\n[SRCINFO]\r\nType=3\r\nFile=" + movie + "\r\n"));
  CQuenbyCapData record;
  ASSERT_EQ(ReadProfileFile(path.c_str(), record), 1);
  EXPECT_EQ(record.filePath, movie.substr(0, 259));
  // This compares pointers, not text: the source must point into the record's own string, or it
  // would dangle once the string it came from is gone.
  EXPECT_EQ(record.src.movie.pszFilePath, record.filePath.c_str());
}

TEST_F(ProfileFilesTest, FileWithoutProfNameIsRefusedWithMessage1025) {
  test::TempFolder folder;
  const std::string path = folder.File("noname.cpf");
  // The file is well formed and has its ProfCapUser section; only the ProfName key is missing.
  ASSERT_TRUE(test::WriteFileBytes(path, "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=24\r\nVideo_Height=480\r\n"
                                         "Video_Width=640\r\n\r\n[ProfCapUser]\r\nProfComment=\r\nVer=1\r\n\r\n"
                                         "[SRCINFO]\r\nType=2\r\nVer=1\r\n\r\n"));
  CQuenbyCapData record;
  // A name set beforehand shows that a refused file leaves the caller's record as it was.
  record.SetName("unchanged");
  ExpectErrorBox(kMsgProfileReadFailed, path.c_str(), kErrProfileContent, "38275",
                 [&] { EXPECT_EQ(ReadProfileFile(path.c_str(), record), 0); });
  EXPECT_EQ(record.profName, "unchanged");
}

TEST_F(ProfileFilesTest, UnreadableOrMissingPathsAreReported) {
  test::TempFolder folder;
  const std::string twice = folder.File("twice.cpf");
  // Section [A] appears twice, so the text itself fails to load. That has its own code, 38274,
  // apart from 38275 for text that loads but lacks needed content.
  ASSERT_TRUE(test::WriteFileBytes(twice, "[A]\r\nx=1\r\n[A]\r\n"));
  CQuenbyCapData record;
  ExpectErrorBox(kMsgProfileReadFailed, twice.c_str(), kErrProfileLoad, "38274",
                 [&] { EXPECT_EQ(ReadProfileFile(twice.c_str(), record), 0); });
  // Without a path there is no file to name, so the general message is shown with no argument.
  ExpectErrorBox(kMsgUnexpected, nullptr, kErrProfileNoPath, "38273",
                 [&] { EXPECT_EQ(ReadProfileFile(nullptr, record), 0); });
}

TEST_F(ProfileFilesTest, FailedWritesAreReportedWithMessage1026) {
  test::TempFolder folder;
  // The folder of a path given by the caller is not created, so the save fails.
  const std::string nowhere = folder.File("missing-folder\\x.cpf");
  ExpectErrorBox(kMsgProfileWriteFailed, nowhere.c_str(), kErrProfileSave, "38272",
                 [&] { EXPECT_EQ(SaveProfileFile(nowhere.c_str(), CQuenbyCapData(), nullptr), 0); });
  CQuenbyCapData odd;
  // The writer knows no source kind 7, so the failure carries a different code from that of a file
  // that cannot be saved.
  odd.src.nKind = 7;
  const std::string path = folder.File("odd.cpf");
  ExpectErrorBox(kMsgProfileWriteFailed, path.c_str(), kErrProfileWrite, "38271",
                 [&] { EXPECT_EQ(SaveProfileFile(path.c_str(), odd, nullptr), 0); });
}

}  // namespace
}  // namespace halvik::control
