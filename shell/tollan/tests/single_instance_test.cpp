// The single-instance guard in this process: the mutex name by system, and a second
// claim on a name refused while the first holds it and granted once it is released.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "shell/tollan/single_process_mutex.h"
#include "tests/support/test_support.h"

namespace halvik::tollan {
namespace {

TEST(InstanceMutexName, GlobalFromWindows2000AndFromVersion9OfThe9xLine) {
  struct Case {
    DWORD platform, major;
    const char* name;
  };
  const Case cases[] = {
      {VER_PLATFORM_WIN32_NT, 4, "HALVIKCAM_MUTEX_WIN_APP"},
      {VER_PLATFORM_WIN32_NT, 5, "Global\\HALVIKCAM_MUTEX_WIN_APP"},
      {VER_PLATFORM_WIN32_NT, 6, "Global\\HALVIKCAM_MUTEX_WIN_APP"},
      {VER_PLATFORM_WIN32_NT, 10, "Global\\HALVIKCAM_MUTEX_WIN_APP"},
      {VER_PLATFORM_WIN32_WINDOWS, 4, "HALVIKCAM_MUTEX_WIN_APP"},
      {VER_PLATFORM_WIN32_WINDOWS, 9, "Global\\HALVIKCAM_MUTEX_WIN_APP"},
      {VER_PLATFORM_WIN32s, 9, "HALVIKCAM_MUTEX_WIN_APP"},
  };
  for (const Case& c : cases) EXPECT_EQ(InstanceMutexName(c.platform, c.major), c.name) << c.platform << " " << c.major;
}

TEST(SingleProcessMutex, ASecondClaimFailsUntilTheFirstOwnerEnds) {
  const std::string name = "Global\\" + test::UniqueTag("tollan-instance");
  auto first = std::make_unique<QS_SinglProcessMutex>();
  ASSERT_TRUE(first->Acquire(name.c_str()));
  EXPECT_TRUE(first->Owned());
  {
    QS_SinglProcessMutex second;
    second.SetActivate(false);
    EXPECT_FALSE(second.Acquire(name.c_str()));
    EXPECT_FALSE(second.Owned());
  }
  first.reset();
  QS_SinglProcessMutex third;
  EXPECT_TRUE(third.Acquire(name.c_str()));
}

}  // namespace
}  // namespace halvik::tollan
