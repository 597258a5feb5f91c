// Sorrel.dll through its exports, with receivers and a second sender in other processes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "sender/sorrel.h"
#include "sender/tests/receiver_process.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::ChildProcess;
using test::FrameLine;
using test::InfoLine;
using test::Receiver;
using test::TraceRecorder;
using Lines = std::vector<std::string>;

// Calls the exports as the engine would and compares their results with three kinds of evidence:
// trace lines, registry or mutex state, and the log each receiver process writes. The fixture
// registers the camera before each test and closes a handle still open after it. The camera entry,
// the sender mutex and the receiver windows are shared across processes, so two of these tests
// must not run at the same time.
void RegisterCamera(const char* friendlyName) { test::RegisterCameraEntry(friendlyName); }

// Gives nullopt when the value is missing or is not a REG_DWORD; a negative setting comes back as
// its unsigned bit pattern.
std::optional<DWORD> ReadCameraSetting(const char* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, kCameraSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

// Opens the mutex without creating it, and lets go on return: a probe handle kept open would
// itself keep the mutex alive and block the next sender.
bool SenderMutexExists() {
  UniqueHandle mutex(OpenMutexA(SYNCHRONIZE, FALSE, kSenderMutexName));
  return mutex.Valid();
}

class SorrelTest : public ::testing::Test {
 protected:
  // Some tests register another name or none, so the right entry is put back before each one.
  void SetUp() override { RegisterCamera(kCameraFriendlyName); }
  // A test that closes the handle itself must null handle_, or the sender would be deleted twice
  // here.
  void TearDown() override {
    if (handle_) Sorrel_UnInitialize(handle_);
  }
  void Open() {
    handle_ = Sorrel_Initialize(&param_);
    ASSERT_NE(handle_, nullptr);
  }
  // Sends a zeroed frame whose first byte is `first`; the receiver logs that byte, which lets a
  // test tell which frame went to which window.
  int Send(const CamVideoInfo& info, unsigned char first = 7) {
    frame_.assign(FramePayloadSize(info.width, info.height), 0);
    frame_[0] = first;
    return Sorrel_SetData(handle_, frame_.data(), static_cast<unsigned>(frame_.size()), &info);
  }

  // Sorrel_Initialize needs just a non-null pointer, so the content does not matter.
  int param_[8] = {};
  void* handle_ = nullptr;
  std::vector<unsigned char> frame_;
};

TEST_F(SorrelTest, InitializeChecksTheCameraRegistration) {
  // The name must match in full, but letter case is ignored, so both the lower-case and the
  // upper-case spelling open a sender.
  struct Case {
    const char* friendlyName;
    bool opens;
  } cases[] = {
      {nullptr, false},
      {"Another Camera", false},
      {"halvik virtualcam", true},
      {"HALVIK VIRTUALCAM", true},
      {kCameraFriendlyName, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.friendlyName ? c.friendlyName : "(not registered)");
    RegisterCamera(c.friendlyName);
    TraceRecorder trace;
    void* handle = Sorrel_Initialize(&param_);
    EXPECT_EQ(handle != nullptr, c.opens);
    if (!c.opens) {
      EXPECT_EQ(trace.Lines(), (Lines{"ERROR Init (CheckFilterRegist -> FALSE)", "Sorrel_Initialize -> 0"}));
      // The registration is checked before the mutex is created, so a refused start leaves none
      // behind.
      EXPECT_FALSE(SenderMutexExists());
    }
    // Closing inside the loop frees the mutex for the next case; for a refused case the handle is
    // null and the result 0.
    EXPECT_EQ(Sorrel_UnInitialize(handle), c.opens ? 1 : 0);
  }
}

TEST_F(SorrelTest, InitializeWithoutParameterDoesNothing) {
  RegisterCamera(nullptr);  // a registry read would fail differently
  TraceRecorder trace;
  EXPECT_EQ(Sorrel_Initialize(nullptr), nullptr);
  EXPECT_EQ(trace.Lines(), (Lines{"ERROR Init (pParam==NULL)", "Sorrel_Initialize -> 0"}));
  EXPECT_FALSE(SenderMutexExists());
}

TEST_F(SorrelTest, OnlyOneSenderPerSession) {
  Open();
  EXPECT_TRUE(SenderMutexExists());
  {
    TraceRecorder trace;
    // CreateMutex hands out a handle even when the mutex already exists. If this refused attempt
    // kept it, the mutex would outlive the first sender and the check after Sorrel_UnInitialize
    // below would fail.
    EXPECT_EQ(Sorrel_Initialize(&param_), nullptr);
    EXPECT_TRUE(trace.Contains("ERROR Init (ERROR_ALREADY_EXISTS)"));
  }
  ChildProcess other;
  ASSERT_TRUE(other.Start("sorrel_client.exe", ""));
  // The client's exit code tells the outcome: 0 when its sender was refused, 1 when it opened, as
  // expected further down.
  EXPECT_EQ(other.Wait(20000), 0) << "another process opened a second sender";

  // The first handle keeps working.
  const CamVideoInfo info{320, 240, 24, 15};
  EXPECT_EQ(Sorrel_SetFormat(handle_, &info), 1);

  EXPECT_EQ(Sorrel_UnInitialize(handle_), 1);
  handle_ = nullptr;
  EXPECT_FALSE(SenderMutexExists());
  ChildProcess again;
  ASSERT_TRUE(again.Start("sorrel_client.exe", ""));
  EXPECT_EQ(again.Wait(20000), 1);
}

TEST_F(SorrelTest, SenderInAnotherProcessBlocksThisOne) {
  const std::string release = test::UniqueTag("hold");
  ChildProcess holder;
  ASSERT_TRUE(holder.Start("sorrel_client.exe", "--hold " + release));
  ASSERT_TRUE(test::WaitForNamedEvent(release + "-ready", 20000));
  EXPECT_EQ(Sorrel_Initialize(&param_), nullptr);
  test::SetNamedEvent(release);
  // Waiting for the process to end makes sure its mutex handle is gone before Open tries to take
  // the name.
  EXPECT_EQ(holder.Wait(20000), 1);
  Open();
}

TEST_F(SorrelTest, SetFormatWritesTheFourValues) {
  // Removes values left by an earlier run, which would otherwise hide whether a refused call wrote
  // anything.
  RegDeleteKeyA(HKEY_CURRENT_USER, kCameraSettingsKey);
  Open();
  EXPECT_EQ(Sorrel_SetFormat(handle_, nullptr), 0);
  EXPECT_EQ(Sorrel_SetFormat(nullptr, nullptr), 0);
  EXPECT_FALSE(ReadCameraSetting(kValueWidth)) << "a refused call wrote to the registry";

  const CamVideoInfo info{720, 480, 24, -1};
  EXPECT_EQ(Sorrel_SetFormat(handle_, &info), 1);
  EXPECT_EQ(ReadCameraSetting(kValueWidth), 720u);
  EXPECT_EQ(ReadCameraSetting(kValueHeight), 480u);
  EXPECT_EQ(ReadCameraSetting(kValueBit), 24u);
  // The frame rate -1 is stored as a DWORD with the same bits, hence 0xFFFFFFFF.
  EXPECT_EQ(ReadCameraSetting(kValueFps), 0xFFFFFFFFu);
}

// A live receiver is present so that a call wrongly let through would show up in its log, which
// must stay empty.
TEST_F(SorrelTest, NullHandlesAndArgumentsAreRefused) {
  Receiver receiver;
  ASSERT_TRUE(receiver.Started());
  Open();
  const CamVideoInfo info{80, 60, 24, 30};
  unsigned char pixels[80 * 60 * 3] = {};
  CamVideoInfo out{1, 2, 3, 4};
  TraceRecorder trace;
  EXPECT_EQ(Sorrel_SetData(nullptr, pixels, sizeof pixels, &info), 0);
  EXPECT_EQ(Sorrel_SetData(handle_, nullptr, sizeof pixels, &info), 0);
  EXPECT_EQ(Sorrel_SetData(handle_, pixels, 0, &info), 0);
  EXPECT_EQ(Sorrel_SetData(handle_, pixels, sizeof pixels, nullptr), 0);
  EXPECT_EQ(Sorrel_GetExecuteInfo(nullptr, &out), 0);
  EXPECT_EQ(Sorrel_GetExecuteInfo(handle_, nullptr), 0);
  EXPECT_EQ(Sorrel_SetState(nullptr, SORREL_STATE_SENDING), 0);
  // The valid states are 0 to 2, so 3 and -1 probe just outside each end.
  EXPECT_EQ(Sorrel_SetState(handle_, 3), 0);
  EXPECT_EQ(Sorrel_SetState(handle_, -1), 0);
  EXPECT_EQ(Sorrel_SetState(handle_, SORREL_STATE_STILL_IMAGE), 1);
  EXPECT_EQ(Sorrel_UnInitialize(nullptr), 0);
  // Two GetExecuteInfo calls leave one line: the null handle returns before the trace, the null
  // `out` after it. The refused SetData and SetState calls trace nothing.
  EXPECT_EQ(trace.Lines(), (Lines{"GetExecuteInfo", "Sorrel_UnInitialize -> 0"}));
  EXPECT_EQ((std::vector<int>{out.width, out.height, out.bit, out.fps}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(receiver.Log().empty());
}

TEST_F(SorrelTest, AnnouncesOnceThenSendsFrames) {
  Receiver receiver;
  ASSERT_TRUE(receiver.Started());
  Open();
  Lines expected{InfoLine(160, 120, 24, 30)};
  for (unsigned i = 0; i < 10; ++i) {
    EXPECT_EQ(Send({160, 120, 24, 30}, static_cast<unsigned char>(i)), 1);
    expected.push_back(FrameLine(160 * 120 * 3, i));
  }
  // A new frame rate alone is not announced; a new size or depth is, with the new rate.
  EXPECT_EQ(Send({160, 120, 24, 10}, 20), 1);
  expected.push_back(FrameLine(160 * 120 * 3, 20));
  EXPECT_EQ(Send({320, 240, 24, 10}, 21), 1);
  expected.push_back(InfoLine(320, 240, 24, 10));
  expected.push_back(FrameLine(320 * 240 * 3, 21));
  // Only the depth changes here. The payload size depends on width and height alone, so the frame
  // stays 320 * 240 * 3 = 230400 bytes, yet the format is announced again.
  EXPECT_EQ(Send({320, 240, 32, 10}, 22), 1);
  expected.push_back(InfoLine(320, 240, 32, 10));
  expected.push_back(FrameLine(320 * 240 * 3, 22));
  EXPECT_EQ(receiver.Log(), expected);
}

// When the announcement gets 0, SendTo forgets the format and skips the frame, so frame 1 never
// reaches the log. Frame 2 then differs from the cleared format, is announced again and goes
// through.
TEST_F(SorrelTest, RefusedAnnouncementIsRepeatedBeforeTheNextFrame) {
  Receiver receiver("--refuse-setinfo 1");
  ASSERT_TRUE(receiver.Started());
  Open();
  EXPECT_EQ(Send({80, 60, 24, 30}, 1), 0);
  EXPECT_EQ(Send({80, 60, 24, 30}, 2), 1);
  EXPECT_EQ(receiver.Log(), (Lines{InfoLine(80, 60, 24, 30), InfoLine(80, 60, 24, 30), FrameLine(80 * 60 * 3, 2)}));
}

TEST_F(SorrelTest, NothingIsSentWithoutAReceiver) {
  Open();
  // Publishing in the shared section is not enough for a 1: without a window to take the message,
  // a reader must be there too.
  EXPECT_EQ(Send({80, 60, 24, 30}), 0);
  CamVideoInfo out{1, 2, 3, 4};
  TraceRecorder trace;
  EXPECT_EQ(Sorrel_GetExecuteInfo(handle_, &out), 0);
  EXPECT_EQ(trace.Lines(), (Lines{"GetExecuteInfo", "ERROR GetExecuteInfo"}));
  // A failed query leaves the caller's structure as it was.
  EXPECT_EQ(out.width, 1);

  // A receiver that appears later is found by the very next frame: no throttle without a window.
  Receiver receiver;
  ASSERT_TRUE(receiver.Started());
  EXPECT_EQ(Send({80, 60, 24, 30}, 3), 1);
  EXPECT_EQ(receiver.Log(), (Lines{InfoLine(80, 60, 24, 30), FrameLine(80 * 60 * 3, 3)}));
}

TEST_F(SorrelTest, GetExecuteInfoAsksInOrderAndMapsTheReplies) {
  Receiver receiver("--reply 720 480 15 24");
  ASSERT_TRUE(receiver.Started());
  Open();
  CamVideoInfo out{};
  TraceRecorder trace;
  EXPECT_EQ(Sorrel_GetExecuteInfo(handle_, &out), 1);
  // The receiver answers in the order width, height, fps, depth, while CamVideoInfo holds depth
  // before fps; the third reply, 15, must therefore land in fps and the fourth, 24, in bit.
  EXPECT_EQ((std::vector<int>{out.width, out.height, out.bit, out.fps}), (std::vector<int>{720, 480, 24, 15}));
  EXPECT_EQ(trace.Lines(), (Lines{"GetExecuteInfo", "width = 720"}));
  // No frame has been sent, so the window comes from a direct search. Each question carries a
  // single dummy byte, hence len=1.
  EXPECT_EQ(receiver.Log(), (Lines{"code=10 len=1", "code=11 len=1", "code=12 len=1", "code=13 len=1"}));
}

TEST_F(SorrelTest, ReceiverSearchIsThrottledWhileTheWindowLives) {
  Receiver first;
  ASSERT_TRUE(first.Started());
  // Its process is started now; its window comes only after the first frame, so that
  // the second frame follows the first well within the second of the rule.
  Receiver second("--deferred");
  ASSERT_TRUE(second.Started());
  Open();
  EXPECT_EQ(Send({80, 60, 24, 30}, 1), 1);

  // A newer window comes first in the enumeration, but the known one stays in use
  // until a second has passed.
  ASSERT_TRUE(second.ShowWindowNow());
  EXPECT_EQ(Send({80, 60, 24, 30}, 2), 1);
  // Longer than the 1000 ms between two looks at the window list, so frame 3 triggers a new walk
  // and goes to the newer window.
  Sleep(1200);
  EXPECT_EQ(Send({80, 60, 24, 30}, 3), 1);

  // When that window goes away the next frame searches at once and re-announces.
  second.Close();
  EXPECT_EQ(Send({80, 60, 24, 30}, 4), 1);

  const std::string info = InfoLine(80, 60, 24, 30);
  const size_t size = 80 * 60 * 3;
  // The first window gets the format twice because only the windows chosen for the latest frame
  // keep their announced format; when frame 3 went to the second window, the first one's was
  // dropped.
  EXPECT_EQ(first.Log(), (Lines{info, FrameLine(size, 1), FrameLine(size, 2), info, FrameLine(size, 4)}));
  EXPECT_EQ(second.Log(), (Lines{info, FrameLine(size, 3)}));
}

TEST_F(SorrelTest, HungReceiverDoesNotHangTheSender) {
  Receiver receiver("--hang-ms 3000");
  ASSERT_TRUE(receiver.Started());
  Open();
  const DWORD start = GetTickCount();
  // The announcement times out after 1000 ms and the frame itself is then not tried, so one call
  // costs about one timeout.
  EXPECT_EQ(Send({80, 60, 24, 30}), 0);
  const DWORD waited = GetTickCount() - start;
  // The limit lies above the sender's timeout but below the receiver's 3000 ms, so a sender that
  // waited for the answer would fail.
  EXPECT_LT(waited, 2500u) << "the sender waited for a receiver that does not answer";
}

}  // namespace
}  // namespace halvik
