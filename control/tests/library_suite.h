// The shared start of the library's toolbar and dialog suites: the camera registered (the
// engine sends to it) and Merrow.dll loaded once per test program.
#pragma once

#include <gtest/gtest.h>

#include "control/tests/merrow_dll.h"
#include "tests/support/test_support.h"

namespace halvik::test {

class LibrarySuite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(RunCommand("regsvr32.exe /s \"" + SiblingPath("Pellam.ax") + "\""), 0);
    ASSERT_TRUE(dll_.Load());
  }

  static inline MerrowDll dll_;
};

}  // namespace halvik::test
