#include "control/core/path_join.h"

#include <gtest/gtest.h>

namespace halvik::control {
namespace {

TEST(JoinPath, OneBackslashBetweenTheParts) {
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
  } cases[] = {
      {"C:\\data", "Halvik", "C:\\data\\Halvik"},
      {"C:\\data\\", "Halvik", "C:\\data\\Halvik"},
      {"C:\\data", "\\Halvik", "C:\\data\\Halvik"},
      {"C:\\data\\", "\\Halvik", "C:\\data\\Halvik"},
      {"C:", "Halvik", "C:Halvik"},
      {"C:\\", "Halvik", "C:\\Halvik"},
      {"", "Halvik", "Halvik"},
      {"C:\\data", "", "C:\\data\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.first, c.second), c.joined) << c.first << " + " << c.second;
}

TEST(JoinPath, FolderOfCutsAtTheLastBackslash) {
  EXPECT_EQ(FolderOf("C:\\Program Files\\Halvik\\Merrow.dll"), "C:\\Program Files\\Halvik");
  EXPECT_EQ(FolderOf("Merrow.dll"), "Merrow.dll");
}

TEST(JoinPath, NumberedProfileNames) {
  EXPECT_EQ(NumberedName("C:\\p\\CapProfData", 1, ".cpf"), "C:\\p\\CapProfData(1).cpf");
  EXPECT_EQ(NumberedName("C:\\p\\CapProfData", 65533, ".cpf"), "C:\\p\\CapProfData(65533).cpf");
}

}  // namespace
}  // namespace halvik::control
