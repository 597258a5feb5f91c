// The pipe client against a plain test pipe server in this process: the exact bytes of
// the quit request, and failures when nobody listens.
#include "control/pipe/pipe_client.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using halvik::UniqueHandle;

// Accepts one client and collects everything it writes until it closes the pipe.
class RecordingServer {
 public:
  explicit RecordingServer(const std::string& path) : path_(path) {
    pipe_.Reset(CreateNamedPipeA(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                 nullptr));
    connected_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (pipe_) reader_ = std::thread([this] { Collect(); });
  }
  // The client stays until the server side has seen it, so it never leaves unseen.
  bool WaitConnected() { return WaitForSingleObject(connected_.Get(), 20000) == WAIT_OBJECT_0; }
  ~RecordingServer() {
    if (!reader_.joinable()) return;
    // A test that failed before connecting would leave the reader waiting: connect and
    // leave, so it ends.
    UniqueHandle unblock(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    unblock.Reset();
    reader_.join();
  }
  bool Listening() const { return pipe_.Valid(); }
  // Everything the client wrote, once it has disconnected.
  std::vector<std::uint8_t> Received() {
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  void Collect() {
    ConnectNamedPipe(pipe_.Get(), nullptr);  // ERROR_PIPE_CONNECTED when the client came first
    SetEvent(connected_.Get());
    std::uint8_t buffer[256];
    DWORD got = 0;
    while (ReadFile(pipe_.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
      received_.insert(received_.end(), buffer, buffer + got);
  }

  std::string path_;
  UniqueHandle pipe_;
  UniqueHandle connected_;
  std::thread reader_;
  std::vector<std::uint8_t> received_;
};

struct QuitCase {
  halvik::pipe::sPipeQuitBody body;
  std::vector<std::uint8_t> bytes;
};

TEST(PipeClientTest, SendQuitWritesHeaderThenBody) {
  const std::vector<std::uint8_t> header = {36, 0, 0, 0, 1, 3, 0, 0, 0, 0,    0,    0, 0, 0,
                                            0,  0, 0, 0, 0, 0, 0xDD, 0x04, 0, 0, 0, 0, 0, 0};
  const QuitCase cases[] = {
      {{0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{0x11223344u, 0xFFFFFFFFu}, {0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    const std::string path = "\\\\.\\pipe\\" + halvik::test::UniqueTag("HalvikPipeClientTest");
    RecordingServer server(path);
    ASSERT_TRUE(server.Listening());
    QS_CPipeCli client(path);
    ASSERT_EQ(client.Connect(), 1);
    EXPECT_EQ(client.SendQuit(c.body), 1);
    ASSERT_TRUE(server.WaitConnected());
    client.Disconnect();

    std::vector<std::uint8_t> expected = header;
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(server.Received(), expected);
  }
}

TEST(PipeClientTest, DefaultPathIsTheApplicationsPipe) {
  EXPECT_STREQ(halvik::pipe::kPipePath, "\\\\.\\pipe\\HalvikDovoCtrl Pipe_Name");
}

TEST(PipeClientTest, NoServerMeansNoConnectionAndNoRequest) {
  QS_CPipeCli client("\\\\.\\pipe\\" + halvik::test::UniqueTag("HalvikPipeNobody"));
  EXPECT_EQ(client.Connect(), 0);
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.SendQuit({0, 0}), 0);
}

TEST(PipeClientTest, ServerGoneMakesSendQuitFailAndClose) {
  const std::string path = "\\\\.\\pipe\\" + halvik::test::UniqueTag("HalvikPipeGone");
  UniqueHandle pipe(CreateNamedPipeA(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                     nullptr));
  ASSERT_TRUE(pipe.Valid());
  QS_CPipeCli client(path);
  ASSERT_EQ(client.Connect(), 1);
  pipe.Reset();
  EXPECT_EQ(client.SendQuit({0, 0}), 0);
  EXPECT_FALSE(client.Connected());
}

}  // namespace
