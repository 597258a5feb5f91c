// The per-user folders under Wine's real application-data folder, delivered files beside
// the program, and the version reader.
#include "control/core/folders.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "control/core/library_module.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "tests/support/box_catcher.h"

namespace halvik::control {
namespace {

using test::BoxCatcher;

std::string AppData() {
  char path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetSpecialFolderPathA(GetDesktopWindow(), path, CSIDL_APPDATA, FALSE));
  return path;
}

// The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set, so a missing path
// would otherwise pass as a folder.
bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Leaves an empty file, emptying one that is already there. A failed assertion ends only this
// helper; the calling test runs on.
void Touch(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  CloseHandle(file);
}

// Removes <AppData>\Halvik, file or folder tree, so each test starts as on first use.
void RemoveMakerFolder() {
  const std::string maker = JoinPath(AppData(), "Halvik", SystemLeadByte);
  // The shell takes a list of names closed by an additional null, so one terminator would not end
  // the list.
  std::string from = maker + '\0' + '\0';
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  // The result is ignored because the folder may well be missing. The attribute check at the end
  // decides, and when it fails during SetUp, GoogleTest skips the test body.
  SHFileOperationA(&op);
  DeleteFileA(maker.c_str());
  ASSERT_EQ(GetFileAttributesA(maker.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Cleans up on both sides of each test, so leftovers of an aborted run do no harm. It works on the
// real application-data folder: whatever the current user keeps under Halvik there is deleted.
class FoldersTest : public testing::Test {
 protected:
  void SetUp() override { RemoveMakerFolder(); }
  void TearDown() override { RemoveMakerFolder(); }
};

TEST_F(FoldersTest, FirstUseCreatesTheThreeFolders) {
  std::string profile;
  ASSERT_EQ(ProfileFolder(profile), 1);
  const std::string maker = JoinPath(AppData(), "Halvik", SystemLeadByte);
  EXPECT_EQ(profile, maker + "\\Tollan\\Profile");
  EXPECT_TRUE(IsFolder(maker));
  EXPECT_TRUE(IsFolder(maker + "\\Tollan"));
  EXPECT_TRUE(IsFolder(profile));

  // The settings file belongs one level above the profiles, directly in Tollan. Only its path is
  // compared, not whether the file exists.
  std::string settings;
  ASSERT_EQ(AppSettingsFile(settings), 1);
  EXPECT_EQ(settings, maker + "\\Tollan\\CapProfDataApp.cpf");
}

TEST_F(FoldersTest, AFileInThePlaceOfTheMakerFolderFailsWithMessage1023) {
  const std::string maker = JoinPath(AppData(), "Halvik", SystemLeadByte);
  Touch(maker);
  // The catcher has to be in place before the call, since a message box holds its caller until it
  // is answered.
  BoxCatcher catcher("Pavoluna", IDOK);
  std::string path;
  EXPECT_EQ(NewProfileFile(path), 0);
  const auto box = catcher.Result();
  ASSERT_TRUE(box.found);
  // "<AppData>\Halvik\Tollan"フォルダの作成に失敗しました。
  EXPECT_EQ(box.text.rfind("\"" + maker + "\\Tollan\"\x83\x74\x83\x48\x83\x8b\x83\x5f", 0), 0u) << box.text;
  EXPECT_TRUE(path.empty());
}

TEST_F(FoldersTest, NewProfileFileTakesTheFirstFreeName) {
  std::string folder;
  ASSERT_EQ(ProfileFolder(folder), 1);
  std::string path;
  ASSERT_EQ(NewProfileFile(path), 1);
  EXPECT_EQ(path, folder + "\\CapProfData.cpf");
  // With the plain name and (1) taken, the next name is (2). Once the plain name is deleted it is
  // handed out again although (1) still exists, so the search starts from the beginning each time
  // and fills gaps.
  Touch(path);
  Touch(folder + "\\CapProfData(1).cpf");
  ASSERT_EQ(NewProfileFile(path), 1);
  EXPECT_EQ(path, folder + "\\CapProfData(2).cpf");
  DeleteFileA((folder + "\\CapProfData.cpf").c_str());
  ASSERT_EQ(NewProfileFile(path), 1);
  EXPECT_EQ(path, folder + "\\CapProfData.cpf");
}

TEST(DeliveredFiles, MissingFilesAreReportedWithTheirFullPath) {
  // The build puts the real help file beside the test programs: set it aside meanwhile.
  const std::string help = JoinPath(ModuleDir(), "Tollan.chm", SystemLeadByte);
  const std::string aside = help + ".aside";
  // The result of the move also records whether there was a file to put back.
  const bool hadHelp = MoveFileA(help.c_str(), aside.c_str()) != FALSE;
  BoxCatcher catcher("Pavoluna", IDOK);
  std::string out;
  EXPECT_EQ(HelpFile(out), 0);
  const auto box = catcher.Result();
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text.rfind("\"" + help + "\"", 0), 0u) << box.text;

  if (hadHelp) {
    MoveFileA(aside.c_str(), help.c_str());
  } else {
    // Without a real help file an empty one will do for the second call; it is removed again at
    // the end, whereas a restored file stays.
    Touch(help);
  }
  EXPECT_EQ(HelpFile(out), 1);
  EXPECT_EQ(out, help);
  if (!hadHelp) DeleteFileA(help.c_str());
}

TEST(DeliveredFiles, QualityAnimationOutsideTheThreeQualities) {
  BoxCatcher catcher("Pavoluna", IDOK);
  std::string out;
  // This message names no path, so the whole text can be compared instead of just its beginning.
  EXPECT_EQ(QualityAnimation(3, out), 0);
  const auto box = catcher.Result();
  ASSERT_TRUE(box.found);
  // ファイルが選択されていません。
  EXPECT_EQ(box.text, "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\x49\x91\xf0\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82"
                      "\xdc\x82\xb9\x82\xf1\x81\x42");
}

TEST(DeliveredFiles, DefaultStillImageIsBesideTheLibrary) {
  std::string out;
  // No file is put in place first; the test fixes only the result and the path.
  EXPECT_EQ(DefaultStillImage(out), 1);
  EXPECT_EQ(out, ModuleDir() + "\\CapBackImage.bmp");
}

TEST(Version, ProductVersionThroughTheTranslationTable) {
  char self[MAX_PATH] = {};
  // A null module means the running program, so the version expected below is the test program's
  // own and must change together with it.
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string version;
  EXPECT_EQ(FileProductVersion(self, version), 1);
  EXPECT_EQ(version, "3, 1, 4, 1");
  // The string still holds the version read just before, so finding it empty afterwards proves
  // that a failed call clears its output.
  EXPECT_EQ(FileProductVersion(ModuleDir() + "\\no such file.dll", version), 0);
  EXPECT_TRUE(version.empty());
  EXPECT_EQ(FileProductVersion(ModuleDir(), version), 0) << "a folder has no version";
  // Beside a test program there is no Merrow.dll unless the library was built there: the
  // library's own version is then empty, and still reported as 1.
  EXPECT_EQ(LibraryVersion(version), 1);
}

}  // namespace
}  // namespace halvik::control
