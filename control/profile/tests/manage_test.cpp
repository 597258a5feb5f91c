// The profile list's bookkeeping on real files: which files become entries, lookups by
// name, and removal by index or by entry.
#include <gtest/gtest.h>

#include <string>

#include "control/profile/prof_cap.h"
#include "control/profile/prof_cap_user_manage.h"
#include "control/profile/tests/temp_folder.h"

namespace halvik::control {
namespace {

// Saves a profile in which only the name is set; the rest keeps the record's defaults. A failed
// save is recorded without stopping the test, and the path is returned all the same.
std::string WriteProfile(const test::TempFolder& folder, const std::string& fileName, const std::string& name) {
  CQuenbyCapData record;
  record.SetName(name);
  CProfCapUser file;
  file.Write(record);
  const std::string path = folder.File(fileName);
  EXPECT_EQ(file.Save(path.c_str()), 1);
  return path;
}

TEST(CProfCapUserManage, AddsReadableProfilesOnly) {
  test::TempFolder folder;
  const std::string text = folder.File("notes.txt");
  ASSERT_TRUE(test::WriteFileBytes(text, "just some notes\r\nname=value\r\n"));
  const std::string odd = WriteProfile(folder, "any-name.dat", "Odd");

  CProfCapUserManage list;
  // No successful call can give -7, so a failed call that wrote to outIndex would show.
  int index = -7;
  EXPECT_EQ(list.AddFromFile(text, &index), 0);
  EXPECT_EQ(index, -7);
  EXPECT_EQ(list.AddFromFile(folder.File("missing.cpf"), &index), 0);
  EXPECT_EQ(list.AddFromFile(odd, &index), 1);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0)->filePath, odd);
  EXPECT_EQ(list.At(0)->capData.profName, "Odd");
  EXPECT_EQ(list.At(1), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_EQ(list.AddFromFile(std::string(260, 'p')), 0) << "a path longer than an entry keeps";
}

TEST(CProfCapUserManage, NameLookupIsExactAndTheFirstEntryWins) {
  test::TempFolder folder;
  CProfCapUserManage list;
  // File names and profile names differ on purpose: the lookup goes by the name inside the file.
  // Entries 0 and 2 share one name, entry 1 differs from them only in case.
  ASSERT_EQ(list.AddFromFile(WriteProfile(folder, "a.cpf", "Profile")), 1);
  ASSERT_EQ(list.AddFromFile(WriteProfile(folder, "b.cpf", "profile")), 1);
  ASSERT_EQ(list.AddFromFile(WriteProfile(folder, "c.cpf", "Profile")), 1);
  EXPECT_EQ(list.FindByName("Profile"), 0);
  EXPECT_EQ(list.FindByName("profile"), 1);
  EXPECT_EQ(list.FindByName("PROFILE"), -1);
  EXPECT_EQ(list.FindByName("Profile "), -1);
  EXPECT_EQ(list.FindByName(nullptr), -1);
  // After the removal "profile" moves from 1 to 0 and the second "Profile" from 2 to 1.
  ASSERT_EQ(list.RemoveAt(0), 1);
  EXPECT_EQ(list.FindByName("Profile"), 1) << "the later file of the same name now comes first";
}

TEST(CProfCapUserManage, RemoveByIndexAndByEntry) {
  test::TempFolder folder;
  CProfCapUserManage list;
  for (const char* name : {"a", "b", "c"}) ASSERT_EQ(list.AddFromFile(WriteProfile(folder, std::string(name) + ".cpf", name)), 1);
  // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(list.RemoveAt(3), 0);
  EXPECT_EQ(list.RemoveAt(-1), 0);
  // The first Remove destroys the entry, and the second call gets the same address again. Nothing
  // is added in between, so that address cannot belong to a new entry, and Remove finds no match.
  sProfCapUserManData* b = list.At(1);
  EXPECT_EQ(list.Remove(b), 1);
  EXPECT_EQ(list.Remove(b), 0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(1)->capData.profName, "c");
  sProfCapUserManData stranger;
  EXPECT_EQ(list.Remove(&stranger), 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace halvik::control
