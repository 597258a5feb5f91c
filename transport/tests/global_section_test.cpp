// The global frame section as a camera running as a service reaches it: made with our
// layout, no producer and a descriptor of its own, found again by a second camera,
// joined and fed by the sender, and refused where global names may not be made.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <utility>
#include <vector>

#include "camera/core/section_sample.h"
#include "sender/sorrel.h"
#include "tests/support/test_support.h"
#include "transport/frame_section.h"
#include "transport/global_section.h"

namespace halvik {
namespace {

std::vector<std::pair<std::string, DWORD>> Aces(HANDLE object) {
  std::vector<std::pair<std::string, DWORD>> aces;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return aces;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    char* sid = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) || !ConvertSidToStringSidA(&ace->SidStart, &sid)) break;
    aces.emplace_back(sid, ace->Mask);
    LocalFree(sid);
  }
  LocalFree(descriptor);
  return aces;
}

TEST(GlobalSection, MadeWithOurLayoutNoProducerAndItsOwnDescriptor) {
  section::CGlobalSection first;
  ASSERT_TRUE(first.Open());
  EXPECT_TRUE(first.Made());
  // Wine does not enforce the descriptor; what was applied is read back instead.
  const DWORD all = SECTION_ALL_ACCESS, readWrite = SECTION_QUERY | SECTION_MAP_READ | SECTION_MAP_WRITE;
  EXPECT_EQ(Aces(first.Mapping()), (std::vector<std::pair<std::string, DWORD>>{
                                       {"S-1-5-18", all}, {"S-1-5-19", all}, {"S-1-5-32-544", all}, {"S-1-5-4", readWrite}}));
  EXPECT_FALSE(first.ProducerAlive(GetTickCount()));

  section::CGlobalSection second;
  ASSERT_TRUE(second.Open());
  EXPECT_FALSE(second.Made()) << "a second camera made the section again";

  // The sender joins it and publishes there; the camera reads the frame.
  test::RegisterCameraEntry(kCameraFriendlyName);
  int param[8] = {};
  void* sender = Sorrel_Initialize(param);
  ASSERT_NE(sender, nullptr);
  std::vector<unsigned char> frame(FramePayloadSize(640, 480), 0x5A);
  const CamVideoInfo info{640, 480, 24, 30};
  Sorrel_SetData(sender, frame.data(), static_cast<unsigned>(frame.size()), &info);
  std::vector<std::uint8_t> sample(640 * 480 * 3);
  camera::CSampleSink sink(sample.data(), sample.size(), 640, 480, 24);
  EXPECT_EQ(second.Read(sink, GetTickCount()).status, camera::ReadStatus::kCopied);
  EXPECT_EQ(sample, std::vector<std::uint8_t>(frame.begin(), frame.end()));
  EXPECT_TRUE(second.ProducerAlive(GetTickCount()));
  Sorrel_UnInitialize(sender);
  EXPECT_FALSE(second.ProducerAlive(GetTickCount()));
}

TEST(GlobalSection, WhereGlobalNamesMayNotBeMadeTheCameraIsToldSo) {
  SetEnvironmentVariableA("HALVIK_TEST_NO_GLOBAL_NAMES", "1");
  section::CGlobalSection refused;
  EXPECT_FALSE(refused.Open());
  SetEnvironmentVariableA("HALVIK_TEST_NO_GLOBAL_NAMES", nullptr);
  EXPECT_TRUE(refused.Open());
}

}  // namespace
}  // namespace halvik
