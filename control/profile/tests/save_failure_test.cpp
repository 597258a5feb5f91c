// A save that fails must leave the settings file as it was, leave no temporary file
// behind, and report failure so that the caller can tell the user. The failures are
// made for real: natively a file size limit makes the writes themselves fail; on Windows
// a read-only file refuses to be replaced; everywhere a folder in the file's place.
#include <gtest/gtest.h>

#include <string>

#include "control/profile/private_profile.h"
#include "control/profile/tests/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>

#include <csignal>
#endif

namespace halvik::control {
namespace {

class ProfileSave : public testing::Test {
 protected:
  void SetUp() override {
    old_.SetString("1", "Old", "k");
    ASSERT_EQ(old_.Save(path_.c_str()), 1);
    // About 22 KB of profile text.
    for (int i = 0; i < 200; ++i) large_.SetString(std::string(100, 'v').c_str(), "Big", ("key" + std::to_string(i)).c_str());
  }

  void ExpectOldFileKept() {
    std::string bytes;
    ASSERT_TRUE(test::ReadFileBytes(path_, bytes));
    EXPECT_TRUE(bytes == old_.SaveText()) << "the file holds " << bytes.size() << " bytes";
    EXPECT_TRUE(test::OnlyFileIs(folder_, "settings.cpf")) << "no temporary file left behind";
  }

  test::TempFolder folder_;
  const std::string path_ = folder_.File("settings.cpf");
  QS_CPrivateProfile old_;
  QS_CPrivateProfile large_;
};

TEST_F(ProfileSave, NoPathOrNoFolderFails) {
  EXPECT_EQ(large_.Save(""), 0);
  EXPECT_EQ(large_.Save(nullptr), 0);
  EXPECT_EQ(large_.Save(folder_.File("no-such-folder/x.cpf").c_str()), 0);
  ExpectOldFileKept();
}

TEST_F(ProfileSave, FolderInTheFilesPlaceFails) {
  // The new file can be written beside it but cannot take its place.
  const std::string sub = folder_.File("sub");
  test::TempFolder::MakeFolder(sub);
  EXPECT_EQ(large_.Save(sub.c_str()), 0);
  test::TempFolder::RemoveFolder(sub);
  ExpectOldFileKept();
}

#ifndef _WIN32
// While it lives, files of this process cannot grow past `bytes`: write() then fails with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }

 private:
  rlimit old_{};
  void (*old_signal_)(int);
};

TEST_F(ProfileSave, WriteErrorKeepsTheOldFile) {
  {
    FileSizeLimit limit(4096);
    EXPECT_EQ(large_.Save(path_.c_str()), 0);
  }
  ExpectOldFileKept();

  EXPECT_EQ(large_.Save(path_.c_str()), 1) << "without the limit the same save works";
  std::string bytes;
  ASSERT_TRUE(test::ReadFileBytes(path_, bytes));
  EXPECT_TRUE(bytes == large_.SaveText());
}
#else
TEST_F(ProfileSave, FileThatCannotBeReplacedKeepsItsContent) {
  {
    // Another program holds the file open without allowing it to be deleted or replaced.
    HANDLE reader = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(large_.Save(path_.c_str()), 0);
    CloseHandle(reader);
  }
  ExpectOldFileKept();
  EXPECT_EQ(large_.Save(path_.c_str()), 1) << "once the file is closed the same save works";
}
#endif

}  // namespace
}  // namespace halvik::control
