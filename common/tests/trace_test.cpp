/*
 * Checks that each call yields exactly one recorded line, formatted as asked and cut when it is
 * too long.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/trace.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

TEST(Trace, FormatsOneLineWithoutLineEnd) {
  test::TraceRecorder recorder;
  Trace("Quenby_SetCapSrc -> %d", 1);
  EXPECT_EQ(recorder.Lines(), std::vector<std::string>{"Quenby_SetCapSrc -> 1"});
}

TEST(Trace, LongTextIsCutToTheBuffer) {
  test::TraceRecorder recorder;
  const std::string longText(2000, 'x');
  Trace("%s", longText.c_str());
  ASSERT_EQ(recorder.Lines().size(), 1u);
  // The terminating null takes one of the 512 bytes, so 511 of the 2000 characters remain.
  EXPECT_EQ(recorder.Lines()[0], std::string(kTraceBufferSize - 1, 'x'));
}

}  // namespace
}  // namespace halvik
