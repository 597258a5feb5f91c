// The profile list over the real user profile folder: which files it lists, and the names
// new profiles get there.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/core/messages.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "control/profile/prof_cap.h"
#include "control/profile/prof_cap_user_manage.h"
#include "control/profile/profile_files.h"
#include "control/profile/tests/temp_folder.h"
#include "control/profile/tests/user_folders.h"
#include "tests/support/box_catcher.h"

namespace halvik::control {
namespace {

// Every test begins with freshly made folders and removes them afterwards, so the names chosen for
// new files and the entry counts do not depend on earlier tests. SetUp removes first as well,
// because a run that was cut short never reaches TearDown.
class ManageWinTest : public testing::Test {
 protected:
  void SetUp() override {
    test::RemoveMakerFolder();
    ASSERT_TRUE(test::MakeUserFolders());
    folder_ = test::ProfileFolderPath();
  }
  void TearDown() override { test::RemoveMakerFolder(); }

  // A new profile named `name`; its file's name, as chosen by the library.
  std::string NewProfile(const std::string& name) {
    CQuenbyCapData record;
    record.SetName(name);
    std::string path;
    EXPECT_EQ(SaveProfileFile(nullptr, record, &path), 1);
    // The path is folder_, one separator and the file name; the + 1 steps over the separator.
    return path.substr(folder_.size() + 1);
  }

  std::vector<std::string> ListedNames() {
    CProfCapUserManage list;
    EXPECT_EQ(list.LoadAll(), 1);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.At(i)->capData.profName);
    // The order of a folder listing is not something to rely on, so the names are sorted before
    // they are compared as a whole vector.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

TEST_F(ManageWinTest, ListsReadableProfilesOnly) {
  ASSERT_TRUE(test::WriteFileBytes(JoinPath(folder_, "notes.txt", SystemLeadByte), "plain text\r\nnot=a profile\r\n"));
  NewProfile("first");
  // A profile under any file name is listed; one inside a sub-folder is not.
  CQuenbyCapData record;
  record.SetName("renamed file");
  ASSERT_EQ(SaveProfileFile(JoinPath(folder_, "mine.txt", SystemLeadByte).c_str(), record), 1);
  // The sub-folder itself carries a profile's extension, so it also checks that a folder is not
  // taken for a file.
  const std::string sub = JoinPath(folder_, "sub.cpf", SystemLeadByte);
  ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  record.SetName("nested");
  ASSERT_EQ(SaveProfileFile(JoinPath(sub, "nested.cpf", SystemLeadByte).c_str(), record), 1);

  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"first", "renamed file"}));
}

TEST_F(ManageWinTest, NewProfilesTakeTheFirstFreeName) {
  EXPECT_EQ(NewProfile("a"), "CapProfData.cpf");
  EXPECT_EQ(NewProfile("b"), "CapProfData(1).cpf");
  EXPECT_EQ(NewProfile("c"), "CapProfData(2).cpf");
  // The plain name is tried before the numbered ones, so once it is free again "d" takes it rather
  // than "CapProfData(3).cpf". The profile "a" went with the deleted file.
  ASSERT_TRUE(DeleteFileA(JoinPath(folder_, "CapProfData.cpf", SystemLeadByte).c_str()));
  EXPECT_EQ(NewProfile("d"), "CapProfData.cpf");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(ManageWinTest, LookupsOverTheFolderAreExact) {
  NewProfile("Profile");
  NewProfile("profile");
  CProfCapUserManage list;
  ASSERT_EQ(list.LoadAll(), 1);
  ASSERT_EQ(list.Count(), 2);
  // Which of the two comes first depends on the listing, so the test asks only that both are found
  // at different indexes.
  const int upper = list.FindByName("Profile");
  const int lower = list.FindByName("profile");
  ASSERT_GE(upper, 0);
  ASSERT_GE(lower, 0);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(list.FindByName("PROFILE"), -1);
}

TEST_F(ManageWinTest, FolderThatCannotBeMadeFailsWithItsMessage) {
  // SetUp has just made this folder; it must go before a file can take its path.
  test::RemoveMakerFolder();
  ASSERT_TRUE(test::WriteFileBytes(test::MakerFolderPath(), "a file where the folder belongs"));
  // This has to be in place before LoadAll runs, since a message box holds up the calling thread
  // until it is closed.
  halvik::test::BoxCatcher catcher("Pavoluna", IDOK);
  CProfCapUserManage list;
  EXPECT_EQ(list.LoadAll(), 0);
  const halvik::test::CaughtBox box = catcher.Result();
  ASSERT_TRUE(box.found);
  // "Halvik" exists (as a file), so the folder that cannot be made is the one inside it.
  const std::string dataFolder = JoinPath(test::MakerFolderPath(), kDataFolder, SystemLeadByte);
  EXPECT_EQ(box.text, FormatLibraryMessage(kMsgFolderCreateFailed, dataFolder.c_str()));
  // The obstacle is a plain file, so it is deleted as one before TearDown runs.
  DeleteFileA(test::MakerFolderPath().c_str());
}

}  // namespace
}  // namespace halvik::control
