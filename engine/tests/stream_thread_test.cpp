// The capture worker with the real sender library and a stand-in camera receiver in
// another process: what reaches the camera while running, paused and stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/win/clock.h"
#include "engine/tests/bmp_file.h"
#include "engine/tests/win_fixtures.h"
#include "engine/win/stream_thread.h"

namespace halvik::engine {
namespace {

using test::FillSolid;
using test::PaintedWindow;
using test::PumpMessages;
using test::Receiver;
using Lines = std::vector<std::string>;

// The grabbed window's bottom-left pixel has blue 77, so a live frame's first byte is 77;
// a black still image's first byte is 0.
constexpr COLORREF kTargetColour = RGB(10, 20, 77);

std::string FrameLine(int w, int h, int first) {
  return "code=0 len=" + std::to_string(FrameStride(w) * h) + " first=" + std::to_string(first);
}
std::string InfoLine(int w, int h, int fps) {
  char text[64];
  std::snprintf(text, sizeof text, "code=1 len=16 info=%d,%d,24,%d", w, h, fps);
  return text;
}
long Count(const Lines& lines, size_t from, const std::string& line) {
  return std::count(lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end(), line);
}
bool AnyStartsWith(const Lines& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

CapDst Destination(int w, int h, int fps, HWND preview = nullptr) {
  CapDst d{};
  d.nWidth = w;
  d.nHeight = h;
  d.nFps = fps;
  d.hPreviewWnd = preview;
  return d;
}

class StreamThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::RegisterCamera(true));
    ASSERT_TRUE(receiver_.Started());
  }
  // A worker aimed at the target window, with the still image of the destination (black
  // unless a still image file is named).
  void Prepare(CapDst d, const std::string& stillPath = "") {
    std::snprintf(d.szStillImagePath, sizeof d.szStillImagePath, "%s", stillPath.c_str());
    still_.Rebuild(&d);
    worker_.SetStillImage(&still_);
    worker_.Grabber().SetTarget(target_.Get(), nullptr);
    ASSERT_EQ(worker_.TakeDestination(d), 1);
  }

  // Whether `count` copies of `line` reached the receiver after line `from` within 20 s.
  bool WaitForLines(size_t from, const std::string& line, long count) {
    const DWORD start = GetTickCount();
    while (Count(receiver_.Log(), from, line) < count) {
      if (GetTickCount() - start > 20000) return false;
      Sleep(10);
    }
    return true;
  }

  Receiver receiver_;
  PaintedWindow target_{WS_POPUP, 700, 40, 320, 240, [](HDC dc, const RECT& c) { FillSolid(dc, c, kTargetColour); }};
  CStoptimeScreenData still_;
  CStreamThread worker_;
};

TEST_F(StreamThreadTest, StillWhileStoppedOrPausedLiveFramesWhileRunning) {
  // A still image file twice the destination size whose bottom-left pixel has blue 33.
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string stillPath = std::string(dir) + halvik::test::UniqueTag("still") + ".bmp";
  {
    const std::vector<std::uint8_t> bmp = test::MakeBmp({24, 320, 240, 0, [](std::uint8_t* p, int, int) { p[0] = 33; }});
    UniqueHandle file(CreateFileA(stillPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), bmp.data(), static_cast<DWORD>(bmp.size()), &written, nullptr));
  }
  Prepare(Destination(160, 120, 20), stillPath);
  DeleteFileA(stillPath.c_str());
  EXPECT_EQ(worker_.Run(), 0) << "no thread yet";
  ASSERT_EQ(worker_.Start(), 1);
  EXPECT_EQ(worker_.State(), kWorkerStopped);
  EXPECT_NE(worker_.SenderHandle(), nullptr);

  Sleep(1000);  // stopped: the still image about every 100 ms
  Lines log = receiver_.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), InfoLine(160, 120, 20));
  const long stills = Count(log, 0, FrameLine(160, 120, 33));
  EXPECT_GE(stills, 12);  // 2 s at 10 a second, loosely
  EXPECT_LE(stills, 22);
  EXPECT_EQ(Count(log, 0, FrameLine(160, 120, 77)), 0);

  const DWORD runStart = GetTickCount();
  ASSERT_EQ(worker_.Run(), 1);
  Sleep(1500);
  ASSERT_EQ(worker_.Pause(), 1);
  const DWORD ranMs = GetTickCount() - runStart;
  Sleep(50);
  const size_t runEnd = receiver_.Log().size();
  Sleep(1000);
  log = receiver_.Log();
  // About the destination rate (20 a second) over the time it really ran, loosely.
  const long live = Count(log, 0, FrameLine(160, 120, 77));
  EXPECT_GE(live, static_cast<long>(ranMs / 50 / 2)) << ranMs << " ms";
  EXPECT_LE(live, static_cast<long>(ranMs / 50 * 5 / 4 + 2)) << ranMs << " ms";
  EXPECT_EQ(Count(log, runEnd, FrameLine(160, 120, 77)), 0) << "paused sends only the still image";
  EXPECT_GE(Count(log, runEnd, FrameLine(160, 120, 33)), 5);
  EXPECT_EQ(worker_.State(), kWorkerPaused);

  EXPECT_EQ(worker_.Halt(), 1);
  EXPECT_EQ(worker_.State(), kWorkerStopped);
  EXPECT_EQ(worker_.Stop(), 1);
  EXPECT_EQ(worker_.State(), kWorkerNone);
  EXPECT_EQ(worker_.SenderHandle(), nullptr) << "the thread closed its sender";
  EXPECT_EQ(worker_.Run(), 0);
}

TEST_F(StreamThreadTest, PreviewOnlyDrawsAndInvalidatesButSendsNothing) {
  PaintedWindow preview(WS_POPUP, 40, 600, 160, 120, [](HDC dc, const RECT& c) { FillSolid(dc, c, RGB(255, 255, 255)); });
  Prepare(Destination(160, 120, 20, preview.Get()));
  worker_.SetSendFlag(false);
  ASSERT_EQ(worker_.Start(), 1);
  const int paintsBefore = preview.Paints();
  PumpMessages(1000);
  EXPECT_GE(preview.Paints() - paintsBefore, 4) << "stopped: the preview is invalidated every 100 ms";

  ASSERT_EQ(worker_.Run(), 1);
  Sleep(500);
  HDC dc = GetDC(preview.Get());
  EXPECT_EQ(GetPixel(dc, 80, 60), kTargetColour) << "the live frame is drawn into the preview";
  ReleaseDC(preview.Get(), dc);
  worker_.Stop();
  for (const std::string& line : receiver_.Log()) EXPECT_EQ(line.rfind("code=0", 0), std::string::npos) << line;
}

TEST_F(StreamThreadTest, NewDestinationWhileRunningPublishesTheNewFormat) {
  Prepare(Destination(160, 120, 20));
  ASSERT_EQ(worker_.Start(), 1);
  ASSERT_EQ(worker_.Run(), 1);
  Sleep(300);
  // Two destinations within one frame: the later one is taken over whole.
  EXPECT_EQ(worker_.TakeDestination(Destination(240, 180, 15)), 1);
  EXPECT_EQ(worker_.TakeDestination(Destination(320, 240, 10)), 1);
  Sleep(600);
  worker_.Stop();
  const Lines log = receiver_.Log();
  EXPECT_GE(Count(log, 0, FrameLine(320, 240, 77)), 5);
  EXPECT_EQ(Count(log, 0, InfoLine(320, 240, 10)), 1);
  EXPECT_EQ(Count(log, 0, FrameLine(240, 180, 77)), 0);
  DWORD width = 0, size = sizeof width;
  EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, kCameraSettingsKey, kValueWidth, RRF_RT_REG_DWORD, nullptr, &width, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(width, 320u);
  EXPECT_EQ(worker_.ActiveDestination().nFps, 10);
}

TEST_F(StreamThreadTest, StopReturnsWithinItsBoundedWaitWhenTheReceiverHangs) {
  Receiver hung("--hang-ms 8000");  // the newest receiver window is the one the sender finds
  ASSERT_TRUE(hung.Started());
  Prepare(Destination(160, 120, 30));
  ASSERT_EQ(worker_.Start(), 1);
  ASSERT_EQ(worker_.Run(), 1);
  Sleep(300);
  const DWORD start = GetTickCount();
  EXPECT_EQ(worker_.Stop(), 1);
  EXPECT_LT(GetTickCount() - start, 4000u);
  EXPECT_EQ(worker_.State(), kWorkerNone);
}

TEST_F(StreamThreadTest, TargetClosedWhileRunningGivesNoFramesAndNoError) {
  Prepare(Destination(160, 120, 30));
  ASSERT_EQ(worker_.Start(), 1);
  ASSERT_EQ(worker_.Run(), 1);
  Sleep(300);
  target_.Destroy();
  Sleep(100);
  const size_t closed = receiver_.Log().size();
  Sleep(500);
  EXPECT_EQ(receiver_.Log().size(), closed) << "nothing is sent for a window that is gone";
  EXPECT_EQ(worker_.State(), kWorkerRunning) << "the source stays applied";
  EXPECT_EQ(worker_.Pause(), 1);
  Sleep(300);
  EXPECT_GT(Count(receiver_.Log(), closed, FrameLine(160, 120, 0)), 0) << "paused still sends the still image";
}

TEST_F(StreamThreadTest, NoSenderHandleEndsTheThreadAndAStartRetries) {
  Prepare(Destination(160, 120, 20));
  const std::string release = halvik::test::UniqueTag("hold");
  halvik::test::ChildProcess holder;
  ASSERT_TRUE(holder.Start("sorrel_client.exe", "--hold " + release));
  ASSERT_TRUE(halvik::test::WaitForNamedEvent(release + "-ready", 20000));
  EXPECT_EQ(worker_.TakeDestination(Destination(80, 60, 20)), 0) << "no short-lived sender either";

  EXPECT_EQ(worker_.Start(), 1);
  EXPECT_EQ(worker_.State(), kWorkerNone) << "the thread ended at once";
  for (auto command : {&CStreamThread::Run, &CStreamThread::Pause, &CStreamThread::Halt})
    EXPECT_EQ((worker_.*command)(), 0);
  worker_.SetState(kWorkerStopped);  // as the control object does for a new source
  EXPECT_EQ(worker_.State(), kWorkerNone) << "a state that no thread serves";

  halvik::test::SetNamedEvent(release);
  EXPECT_EQ(holder.Wait(20000), 1);
  EXPECT_EQ(worker_.Start(), 1);
  EXPECT_EQ(worker_.State(), kWorkerStopped);
  EXPECT_NE(worker_.SenderHandle(), nullptr);
}

TEST_F(StreamThreadTest, RunningFramesKeepTheGridOfTheRateNeverAhead) {
  halvik::test::TraceRecorder trace;
  Prepare(Destination(160, 120, 20));
  ASSERT_EQ(worker_.Start(), 1);
  EXPECT_TRUE(AnyStartsWith(trace.Lines(), "SetProcessInformation(ProcessPowerThrottling) -> "))
      << "the worker opts its process out of the rule that ignores the raised timer";
  const size_t mark = receiver_.Log().size();
  const LONGLONG start = CounterNow();
  ASSERT_EQ(worker_.Run(), 1);
  // The first frame is taken at once and each next one a period (50 ms) after the one
  // before it was due: 21 frames span at least 20 periods, however busy the machine is.
  ASSERT_TRUE(WaitForLines(mark, FrameLine(160, 120, 77), 21));
  const double ms = static_cast<double>(CounterNow() - start) / 10'000.0;
  EXPECT_GE(ms, 20 * 50 - 5) << "frames came faster than 20 a second";
  worker_.Stop();
}

TEST_F(StreamThreadTest, AWorkerWithoutAFrameRateNeverGrabs) {
  halvik::test::TraceRecorder trace;
  Prepare(Destination(160, 120, 0));
  ASSERT_EQ(worker_.Start(), 1);
  ASSERT_EQ(worker_.Run(), 1);
  const size_t mark = receiver_.Log().size();
  // Told to run, it serves the still image (black) instead of grabbing without pause.
  ASSERT_TRUE(WaitForLines(mark, FrameLine(160, 120, 0), 5));
  EXPECT_EQ(Count(receiver_.Log(), 0, FrameLine(160, 120, 77)), 0);
  EXPECT_TRUE(trace.Contains("ERROR CStreamThread (nFps=0): no frame rate, still image only"));
  worker_.Stop();
}

}  // namespace
}  // namespace halvik::engine
