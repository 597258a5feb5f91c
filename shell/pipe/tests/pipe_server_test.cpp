// The control pipe server in one process (pipe_test_server.exe, a hidden window that
// receives what the server posts) and clients in this one, over real pipes.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "control/pipe/pipe_client.h"
#include "shell/pipe/pipe_security.h"
#include "shell/pipe/srv_event_handler.h"
#include "shell/pipe/tests/request_bytes.h"
#include "shell/pipe_request.h"
#include "tests/support/test_support.h"

namespace {

using halvik::UniqueHandle;
using halvik::pipe::test::RequestBytes;
using halvik::test::ChildProcess;
using halvik::test::UniqueTag;

constexpr DWORD kWaitMs = 20000;

enum Question : WPARAM {
  kContextCount = 0,
  kNoticeCount = 1,
  kNoticeWParam = 2,
  kNoticeLParam = 3,
  kStopServer = 4,
  kKind3Calls = 5,
};

std::vector<std::uint8_t> Notice(std::uint32_t wParam, std::uint32_t lParam) {
  const auto body = halvik::pipe::EncodePostBody({wParam, lParam});
  return RequestBytes(36, 3, 1246, {body.begin(), body.end()});
}

// A client that writes whatever bytes a test gives it, with bounded waits.
class RawClient {
 public:
  // Waits for a free instance while every listening one is taken, as a patient client would.
  explicit RawClient(const std::string& path) {
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < kWaitMs) {
      pipe_.Reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr));
      if (pipe_) break;
      openError_ = GetLastError();
      if (openError_ != ERROR_PIPE_BUSY || !WaitNamedPipeA(path.c_str(), 1000)) Sleep(5);
    }
    event_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  }
  ::testing::AssertionResult Open() const {
    if (pipe_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error " << openError_;
  }
  HANDLE Handle() const { return pipe_.Get(); }
  void Close() { pipe_.Reset(); }

  bool Write(const std::vector<std::uint8_t>& bytes) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_.Get();
    DWORD done = 0;
    if (!WriteFile(pipe_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
      return false;
    return Finish(&overlapped, &done) && done == bytes.size();
  }

  // The server never answers, so a read ends only when the server closes this end.
  bool ClosedByServer() {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_.Get();
    char byte = 0;
    DWORD done = 0;
    if (ReadFile(pipe_.Get(), &byte, 1, nullptr, &overlapped)) return false;
    const DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
    if (Finish(&overlapped, &done)) return false;
    return GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_PIPE_NOT_CONNECTED;
  }

 private:
  bool Finish(OVERLAPPED* overlapped, DWORD* done) {
    if (WaitForSingleObject(event_.Get(), kWaitMs) != WAIT_OBJECT_0) {
      CancelIoEx(pipe_.Get(), overlapped);
      GetOverlappedResult(pipe_.Get(), overlapped, done, TRUE);
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    return GetOverlappedResult(pipe_.Get(), overlapped, done, FALSE) != FALSE;
  }

  UniqueHandle pipe_;
  UniqueHandle event_;
  DWORD openError_ = 0;
};

class PipeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = UniqueTag("HalvikPipeTest");
    path_ = "\\\\.\\pipe\\" + name_;
    const std::string ready = UniqueTag("HalvikPipeReady");
    ASSERT_TRUE(server_.Start("pipe_test_server.exe", name_ + " " + name_ + " " + ready));
    ASSERT_TRUE(halvik::test::WaitForNamedEvent(ready, kWaitMs));
    window_ = FindWindowA("HalvikPipeTestServer", name_.c_str());
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(WaitFor(kContextCount, 3));  // three instances listen from the start
  }

  LRESULT Ask(Question question, UINT timeoutMs = kWaitMs) {
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (!SendMessageTimeoutA(window_, WM_APP, question, 0, SMTO_NORMAL, timeoutMs, &result)) return -1;
    return static_cast<LRESULT>(result);
  }

  // Waits for the server's own state to reach a value.
  bool WaitFor(Question question, LRESULT value) {
    const DWORD started = GetTickCount();
    while (Ask(question) != value) {
      if (GetTickCount() - started > kWaitMs) return false;
      Sleep(5);
    }
    return true;
  }

  // Waits for the window's count of notices to reach `count`, the last carrying (w, l).
  ::testing::AssertionResult NoticeArrived(LRESULT count, LRESULT wParam, LRESULT lParam) {
    if (!WaitFor(kNoticeCount, count)) return ::testing::AssertionFailure() << "notice " << count << " never came";
    const LRESULT w = Ask(kNoticeWParam);
    const LRESULT l = Ask(kNoticeLParam);
    if (w != wParam || l != lParam) return ::testing::AssertionFailure() << "last notice (" << w << ", " << l << ")";
    return ::testing::AssertionSuccess();
  }

  std::string name_;
  std::string path_;
  ChildProcess server_;
  HWND window_ = nullptr;
};

TEST_F(PipeServerTest, QuitArrivesAsMessage1245AndNoticeIsDeliveredToo) {
  RawClient notice(path_);
  ASSERT_TRUE(notice.Open());
  ASSERT_TRUE(notice.Write(Notice(5, 6)));
  ASSERT_TRUE(NoticeArrived(1, 5, 6));

  QS_CPipeCli client(path_);
  ASSERT_EQ(client.Connect(), 1);
  ASSERT_EQ(client.SendQuit({0, 0}), 1);
  // The window turned message 1245 into its quit; the program ends with the server stopped.
  EXPECT_EQ(server_.Wait(kWaitMs), 1245);
}

TEST_F(PipeServerTest, IgnoredKindThenValidRequestOnSameConnection) {
  RawClient client(path_);
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(client.Write(RequestBytes(36, 7, 1246, {1, 1, 1, 1, 1, 1, 1, 1})));
  ASSERT_TRUE(client.Write(Notice(7, 9)));
  ASSERT_TRUE(NoticeArrived(1, 7, 9));
  EXPECT_EQ(Ask(kKind3Calls), 1);  // the kind-7 request never reached the handler
}

TEST_F(PipeServerTest, ClientThatConnectsAndLeavesIsCleanedUp) {
  RawClient client(path_);
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(WaitFor(kContextCount, 4));  // the connected one plus three new listeners
  client.Close();
  EXPECT_TRUE(WaitFor(kContextCount, 3));
}

TEST_F(PipeServerTest, HostileHeadersAreRefusedAndOthersStillServed) {
  const std::uint32_t lengths[] = {0, 27, 0x80000000u, halvik::pipe::kMaxRequestLength + 1};
  for (const std::uint32_t length : lengths) {
    SCOPED_TRACE(length);
    RawClient hostile(path_);
    ASSERT_TRUE(hostile.Open());
    ASSERT_TRUE(hostile.Write(RequestBytes(length, 3, 1245, {})));
    EXPECT_TRUE(hostile.ClosedByServer());
  }

  // A kind-3 body too short for both values is read and dropped; the connection goes on.
  RawClient shortBody(path_);
  ASSERT_TRUE(shortBody.Open());
  ASSERT_TRUE(shortBody.Write(RequestBytes(32, 3, 1245, {1, 2, 3, 4})));
  ASSERT_TRUE(shortBody.Write(Notice(3, 4)));
  ASSERT_TRUE(NoticeArrived(1, 3, 4));
  EXPECT_EQ(Ask(kKind3Calls), 1);
  shortBody.Close();

  RawClient valid(path_);
  ASSERT_TRUE(valid.Open());
  ASSERT_TRUE(valid.Write(Notice(1, 2)));
  ASSERT_TRUE(NoticeArrived(2, 1, 2));
  valid.Close();
  EXPECT_TRUE(WaitFor(kContextCount, 3));
  EXPECT_TRUE(server_.Running());  // no quit was executed by any hostile request
}

TEST_F(PipeServerTest, FiftyClientsInARowLeaveNoInstanceBehind) {
  for (int i = 0; i < 50; ++i) {
    RawClient client(path_);
    ASSERT_TRUE(client.Open()) << i;
  }
  EXPECT_TRUE(WaitFor(kContextCount, 3));

  RawClient after(path_);
  ASSERT_TRUE(after.Open());
  ASSERT_TRUE(after.Write(Notice(50, 51)));
  EXPECT_TRUE(NoticeArrived(1, 50, 51));
}

TEST_F(PipeServerTest, StopReturnsWithClientsStillConnected) {
  RawClient first(path_);
  RawClient second(path_);
  ASSERT_TRUE(first.Open());
  ASSERT_TRUE(second.Open());
  ASSERT_TRUE(second.Write(RequestBytes(36, 3, 1246, {1, 2})));  // left in the middle of a body
  ASSERT_TRUE(WaitFor(kContextCount, 5));

  const LRESULT stopMs = Ask(kStopServer);
  ASSERT_GE(stopMs, 0) << "Stop did not return";
  std::printf("Stop with two clients connected took %ld ms\n", static_cast<long>(stopMs));
  EXPECT_LT(stopMs, 5000);
  EXPECT_EQ(Ask(kContextCount), 0);
  EXPECT_TRUE(first.ClosedByServer());
  EXPECT_TRUE(second.ClosedByServer());
}

TEST_F(PipeServerTest, DescriptorAdmitsOnlyTheCurrentUser) {
  RawClient client(path_);
  ASSERT_TRUE(client.Open());

  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetSecurityInfo(client.Handle(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(dacl, nullptr);

  std::vector<BYTE> tokenUser;
  ASSERT_TRUE(halvik::pipe::ReadTokenUser(&tokenUser));
  PSID user = reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;

  int allowed = 0;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    const auto* header = static_cast<ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    ++allowed;
    EXPECT_TRUE(EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, user));
  }
  EXPECT_EQ(allowed, 1);
  LocalFree(descriptor);
}

// The tray window's rule, in this process: only 1245 and 1246 are posted, with the
// body's two values; a missing body is refused.
TEST(PostControlMessageTest, PostsOnlyQuitAndNoticeWithBodyValues) {
  halvik::UniqueWindow window(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  ASSERT_TRUE(window.Valid());
  const auto body = halvik::pipe::EncodePostBody({0x01020304u, 7});

  EXPECT_EQ(halvik::pipe::PostControlMessage(window.Get(), nullptr, 0, 1245), -1);
  EXPECT_EQ(halvik::pipe::PostControlMessage(window.Get(), body.data(), 4, 1245), -1);
  EXPECT_EQ(halvik::pipe::PostControlMessage(window.Get(), body.data(), 8, 1247), 0);
  EXPECT_EQ(halvik::pipe::PostControlMessage(window.Get(), body.data(), 8, 1246), 0);

  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, window.Get(), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, 1246u);
  EXPECT_EQ(message.wParam, 0x01020304u);
  EXPECT_EQ(message.lParam, 7);
  EXPECT_FALSE(PeekMessageA(&message, window.Get(), 0, 0, PM_REMOVE));  // nothing else was posted
}

}  // namespace
