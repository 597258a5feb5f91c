// Sorrel.dll's shared frame section, seen from another process as a client sees it:
// every frame is published there, receivers that read the section get no messages,
// the others keep the WM_COPYDATA path (720 x 480 at most), the heartbeat goes on
// without frames, a section made by someone else is refused, a camera's global section
// is fed too, and the descriptor lets everyone else, application packages included, map
// it for reading only.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "camera/core/section_sample.h"
#include "common/win/owners.h"
#include "sender/sorrel.h"
#include "sender/tests/receiver_process.h"
#include "tests/support/test_support.h"
#include "transport/frame_section.h"

namespace halvik {
namespace {

using test::FrameLine;
using test::InfoLine;
using test::Lines;
using test::Receiver;

// The section as a client maps it: read-only, its size from the system.
struct ClientView {
  UniqueHandle mapping{OpenFileMappingA(FILE_MAP_READ | READ_CONTROL, FALSE, section::SectionName().c_str())};
  UniqueMappedView view{mapping ? MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr};
  std::uint64_t size = 0;
  ClientView() {
    MEMORY_BASIC_INFORMATION region{};
    if (view && VirtualQuery(view.Get(), &region, sizeof region)) size = region.RegionSize;
  }
  const section::Header& header() const { return *static_cast<const section::Header*>(view.Get()); }
  std::uint32_t Load(const std::uint32_t& field) const { return section::LoadShared(&field); }
};

class SorrelSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { test::RegisterCameraEntry(kCameraFriendlyName); }
  void TearDown() override {
    if (handle_) Sorrel_UnInitialize(handle_);
  }
  void Open() {
    handle_ = Sorrel_Initialize(&param_);
    ASSERT_NE(handle_, nullptr);
  }
  int Send(int width, int height, unsigned char first) {
    frame_.assign(FramePayloadSize(width, height), 0x33);
    frame_[0] = first;
    const CamVideoInfo info{width, height, 24, 30};
    return Sorrel_SetData(handle_, frame_.data(), static_cast<unsigned>(frame_.size()), &info);
  }

  int param_[8] = {};
  void* handle_ = nullptr;
  std::vector<unsigned char> frame_;
};

TEST_F(SorrelSectionTest, ReadersGetFramesFromTheSectionOnlyOthersByMessageUpTo720x480) {
  Receiver reader("--reader");
  ASSERT_TRUE(reader.Started());
  Open();
  EXPECT_EQ(Send(1280, 720, 1), 1) << "published for a reader";
  ClientView client;
  ASSERT_TRUE(client.view);
  std::vector<std::uint8_t> sample(1280 * 720 * 3);
  camera::ReadResult read = camera::ReadSample(client.view.Get(), client.size, GetTickCount(), sample.data(),
                                               sample.size(), 1280, 720, 24);
  EXPECT_EQ(read.status, camera::ReadStatus::kCopied);
  EXPECT_EQ(sample, std::vector<std::uint8_t>(frame_.begin(), frame_.end()));
  EXPECT_EQ(client.header().producerPid, GetCurrentProcessId());

  // While only readers are known the sender looks for other receivers about once a
  // second: frames go on until the new one has its first.
  Receiver plain;
  ASSERT_TRUE(plain.Started());
  const DWORD start = GetTickCount();
  while (plain.Log().empty() && GetTickCount() - start < 5000) EXPECT_EQ(Send(720, 480, 2), 1);
  EXPECT_EQ(Send(1280, 720, 3), 1) << "too large for a message; a reader still takes it";
  EXPECT_EQ(Send(720, 480, 4), 1);
  EXPECT_TRUE(reader.Log().empty()) << "a reader of the section got messages";
  const Lines log = plain.Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), InfoLine(720, 480, 24, 30));
  EXPECT_EQ(log.back(), FrameLine(720 * 480 * 3, 4));
  for (size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i], FrameLine(720 * 480 * 3, 2)) << "line " << i;
}

TEST_F(SorrelSectionTest, HeartbeatGoesOnWithoutFramesAndStopsWithTheHandle) {
  Open();
  ClientView client;
  ASSERT_TRUE(client.view);
  EXPECT_EQ(client.Load(client.header().state), section::kSending);
  const std::uint32_t first = client.Load(client.header().heartbeat);
  const DWORD start = GetTickCount();
  while (client.Load(client.header().heartbeat) == first && GetTickCount() - start < 5000) Sleep(10);
  EXPECT_NE(client.Load(client.header().heartbeat), first) << "no beat without frames";
  EXPECT_TRUE(section::ProducerAlive(client.view.Get(), client.size, GetTickCount()));
  Sorrel_UnInitialize(handle_);
  handle_ = nullptr;
  EXPECT_EQ(client.Load(client.header().state), section::kStopped);
  EXPECT_FALSE(section::ProducerAlive(client.view.Get(), client.size, GetTickCount()));
}

TEST_F(SorrelSectionTest, ASectionMadeBySomeoneElseIsNeverWritten) {
  const std::string name = section::SectionName();
  UniqueHandle foreign(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, name.c_str()));
  ASSERT_TRUE(foreign);
  UniqueMappedView bytes(MapViewOfFile(foreign.Get(), FILE_MAP_READ, 0, 0, 0));
  ASSERT_TRUE(bytes);
  Receiver plain;
  ASSERT_TRUE(plain.Started());
  {
    test::TraceRecorder trace;
    Open();
    EXPECT_TRUE(trace.Contains("ERROR Section (ERROR_ALREADY_EXISTS): " + name + " was not created here, not written"));
  }
  EXPECT_EQ(Send(640, 480, 5), 1) << "the message path still works";
  const auto* seen = static_cast<const std::uint8_t*>(bytes.Get());
  EXPECT_EQ(std::vector<std::uint8_t>(seen, seen + (1 << 20)), std::vector<std::uint8_t>(1 << 20, 0));
  EXPECT_EQ(plain.Log(), (Lines{InfoLine(640, 480, 24, 30), FrameLine(640 * 480 * 3, 5)}));
}

// A camera that runs as a service in another session makes the global section, laid
// out as ours with no producer. The sender joins it and publishes every frame there as
// well; one that a live producer holds is left alone, not a byte written.
TEST_F(SorrelSectionTest, TheGlobalSectionIsFedUnlessALiveProducerHoldsIt) {
  const std::string name = section::GlobalSectionName();
  struct Case {
    const char* what;
    std::uint32_t pid, state;
    bool fed;
  } cases[] = {
      {"made by a camera, no producer", 0, section::kStopped, true},
      {"held by a live producer", GetCurrentProcessId(), section::kSending, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UniqueHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                            static_cast<DWORD>(section::kSectionSize >> 32),
                                            static_cast<DWORD>(section::kSectionSize), name.c_str()));
    ASSERT_TRUE(mapping);
    UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_TRUE(view);
    section::InitSection(view.Get(), section::kSectionSize, c.pid, GetTickCount());
    section::Beat(view.Get(), c.state, GetTickCount());
    {
      test::TraceRecorder trace;
      Open();
      EXPECT_EQ(trace.Contains("Section: " + name + " joined"), c.fed);
      EXPECT_EQ(trace.Contains("Section: " + name + " is not ours or another producer lives there, left alone"),
                !c.fed);
    }
    Send(1280, 720, 7);
    std::vector<std::uint8_t> sample(1280 * 720 * 3);
    const camera::ReadResult read = camera::ReadSample(view.Get(), section::kSectionSize, GetTickCount(),
                                                       sample.data(), sample.size(), 1280, 720, 24);
    const auto& header = *static_cast<const section::Header*>(view.Get());
    if (c.fed) {
      EXPECT_EQ(read.status, camera::ReadStatus::kCopied);
      EXPECT_EQ(sample, std::vector<std::uint8_t>(frame_.begin(), frame_.end()));
      EXPECT_EQ(header.producerPid, GetCurrentProcessId());
    } else {
      EXPECT_EQ(read.status, camera::ReadStatus::kNoFrame) << "a live producer's section was written";
    }
    Sorrel_UnInitialize(handle_);
    handle_ = nullptr;
    if (c.fed) {
      EXPECT_EQ(section::LoadShared(&header.state), section::kStopped) << "the sender left it sending";
    }
  }
}

// Wine does not enforce the descriptor; what was applied is read back instead.
TEST_F(SorrelSectionTest, EveryoneElseAndApplicationPackagesMayOnlyMapForReading) {
  Open();
  ClientView client;
  ASSERT_TRUE(client.mapping);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetSecurityInfo(client.mapping.Get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(dacl, nullptr);
  std::vector<std::pair<std::string, DWORD>> aces;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    ASSERT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    char* sid = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidA(&ace->SidStart, &sid));
    aces.emplace_back(sid, ace->Mask);
    LocalFree(sid);
  }
  LocalFree(descriptor);
  ASSERT_EQ(aces.size(), 4u);
  const DWORD readOnly = SECTION_QUERY | SECTION_MAP_READ;
  EXPECT_EQ(aces[1], (std::pair<std::string, DWORD>{"S-1-5-18", SECTION_ALL_ACCESS}));
  EXPECT_EQ(aces[2], (std::pair<std::string, DWORD>{"S-1-1-0", readOnly}));
  EXPECT_EQ(aces[3], (std::pair<std::string, DWORD>{"S-1-15-2-1", readOnly}));
  EXPECT_EQ(aces[0].second, static_cast<DWORD>(SECTION_ALL_ACCESS)) << "the user";
  EXPECT_EQ(aces[0].first.rfind("S-1-5-21-", 0), 0u) << aces[0].first;
}

}  // namespace
}  // namespace halvik
