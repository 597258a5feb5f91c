/*
 * Runs RegistryProfile against the real registry of the current user. Values are written through
 * the class, then checked both through a directly opened key, which fixes the layout on disk, and
 * through the class's own getters. Each test starts and ends with its key tree deleted.
 */
#include "control/core/reg_profile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "common/win/owners.h"

namespace halvik::control {
namespace {

class RegistryProfileTest : public testing::Test {
 protected:
  // Also clears what an interrupted run may have left. The result is ignored, since the key is
  // normally absent.
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, profile_.KeyPath().c_str()); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, profile_.KeyPath().c_str()); }
  // Differs from the library's own "Merrow" key, so the deletions leave real settings alone.
  RegistryProfile profile_{"Halvik", "MerrowTest"};
};

TEST_F(RegistryProfileTest, SectionsAreSubkeysWithTypedValues) {
  ASSERT_TRUE(profile_.WriteInt("Main Data", "StartExecWizard", 0));
  ASSERT_TRUE(profile_.WriteString("Main Data", "CapBackImage", "C:\\still.bmp"));
  // A DWORD is unsigned, so -1 is held as 0xFFFFFFFF and must read back as -1.
  ASSERT_TRUE(profile_.WriteInt("Window size", "icon", -1));

  UniqueRegKey key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvik\\MerrowTest\\Main Data", 0, KEY_READ, key.Put()),
            ERROR_SUCCESS);
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueExA(key.Get(), "StartExecWizard", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  ASSERT_EQ(RegQueryValueExA(key.Get(), "CapBackImage", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  EXPECT_EQ(profile_.GetInt("Main Data", "StartExecWizard", 1), 0);
  EXPECT_EQ(profile_.GetString("Main Data", "CapBackImage"), "C:\\still.bmp");
  EXPECT_EQ(profile_.GetInt("Window size", "icon", 0), -1);
}

TEST_F(RegistryProfileTest, MissingOrMistypedValuesReadAsTheDefault) {
  EXPECT_EQ(profile_.GetInt("Main Data", "StartExecWizard", 1), 1);
  EXPECT_EQ(profile_.GetString("Main Data", "CapBackImage", "none"), "none");
  // The text "0" is not converted to a number: the default of 1 comes back.
  ASSERT_TRUE(profile_.WriteString("Main Data", "StartExecWizard", "0"));
  EXPECT_EQ(profile_.GetInt("Main Data", "StartExecWizard", 1), 1);
  ASSERT_TRUE(profile_.WriteInt("Main Data", "CapBackImage", 5));
  EXPECT_EQ(profile_.GetString("Main Data", "CapBackImage", ""), "");
}

TEST(LibraryProfile, LivesUnderHalvikMerrow) { EXPECT_EQ(LibraryProfile().KeyPath(), "Software\\Halvik\\Merrow"); }

}  // namespace
}  // namespace halvik::control
