// Quenby.dll through its exports under Wine: a receiver window in another process stands
// in for the camera, and the real sender carries the frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "engine/quenby_exports.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik::engine {
namespace {

std::string Media(const char* name) { return test::TestMediaPath(name); }



// Builds a destination from zeroed memory. snprintf cuts a still path that is too long for the
// array and still terminates it.
CapDst Destination(int w, int h, int fps, const char* still = "") {
  CapDst d{};
  d.nWidth = w;
  d.nHeight = h;
  d.nFps = fps;
  std::snprintf(d.szStillImagePath, sizeof d.szStillImagePath, "%s", still);
  return d;
}

CapSrc Desktop() {
  // Zeroing leaves the desktop area an empty rectangle; a test that wants a certain part sets
  // rcArea itself.
  CapSrc c{};
  c.nKind = kCapKindDesktop;
  return c;
}

// Only the pointer is stored, so the string passed in must outlive the returned source. That is
// why the tests keep each path in a named variable instead of passing a temporary.
CapSrc Movie(const std::string& path) {
  CapSrc c{};
  c.nKind = kCapKindMovie;
  c.movie.pszFilePath = path.c_str();
  return c;
}

// Counts the lines from index `from` onwards that start with the prefix. The start is clamped to
// the size, so an index past the end gives 0 instead of an invalid iterator.
int Count(const std::vector<std::string>& lines, size_t from, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin() + std::min(from, lines.size()), lines.end(),
                                        [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

class QuenbyTest : public ::testing::Test {
 protected:
  // The order matters: the receiver has to signal that it is ready before the engine exists, so
  // that nothing the engine sends can arrive too early to be logged.
  void SetUp() override {
    test::RegisterCameraEntry(kCameraFriendlyName);
    tag_ = test::UniqueTag("quenby");
    log_ = test::TempFilePath(tag_ + ".log");
    ASSERT_TRUE(receiver_.Start("test_receiver.exe", tag_ + " \"" + log_ + "\" --reply 320 240 15 24"));
    ASSERT_TRUE(test::WaitForNamedEvent(tag_ + "-ready", 20000));
    engine_ = Quenby_Create();
    ASSERT_NE(engine_, nullptr);
  }
  // The engine goes first, while its receiver is still running. GoogleTest also calls this after a
  // failed SetUp, when engine_ may still be null; Quenby_Delete then just returns 0.
  void TearDown() override {
    Quenby_Delete(engine_);
    test::SetNamedEvent(tag_ + "-quit");
    receiver_.Wait(10000);
  }
  // Reads the whole log again on each call. Tests take its size as a mark and later count only the
  // lines after it.
  std::vector<std::string> Log() const { return test::ReadLines(log_); }
  // Frames of 320 x 240 that reached the receiver after line `from`.
  int Frames(size_t from) const { return Count(Log(), from, "code=0 len=230400"); }
  // The blank after the 1 keeps longer codes such as 10 from matching. In Frames, 230400 is 320 x
  // 240 x 3 bytes, so frames of another size are not counted.
  int Announcements(size_t from) const { return Count(Log(), from, "code=1 "); }
  // Frames a second of 320 x 240 arriving now, over the next `count` frames.
  // Whether `count` frames have reached the camera since `from` within 15 s.
  bool WaitForFrames(size_t from, int count) const {
    const DWORD start = GetTickCount();
    while (Frames(from) < count) {
      // The unsigned difference stays right even when the tick counter wraps around between the
      // two readings.
      if (GetTickCount() - start > 15000) return false;
      Sleep(20);
    }
    return true;
  }
  // Marks the end of the log, waits for `count` new frames or 15 s, and divides what arrived by
  // the time taken. 20 frames in 2000 ms give 10.0. A timeout is not reported as such; it shows as
  // a low rate.
  double MeasureFrameRate(int count) const {
    const size_t mark = Log().size();
    const DWORD start = GetTickCount();
    while (Frames(mark) < count && GetTickCount() - start < 15000) Sleep(20);
    const DWORD elapsed = GetTickCount() - start;
    // Frames are counted again here, so some that arrived after the loop ended may be included.
    // The test for zero avoids a division by it.
    return elapsed ? Frames(mark) * 1000.0 / elapsed : 0.0;
  }

  std::string tag_, log_;
  test::ChildProcess receiver_;
  void* engine_ = nullptr;
};

TEST(QuenbyCreate, CreatesTracesAndDeletes) {
  // The recorder has to exist before the engine, or the first lines of Initialize would be missed.
  test::TraceRecorder trace;
  void* engine = Quenby_Create();
  ASSERT_NE(engine, nullptr);
  const auto lines = trace.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "CBaseCtrl::Initialize \r\n");
  EXPECT_TRUE(trace.Contains("dwDxVer=0x90003\r\n")) << "Wine reports DirectX 9.0c";
  char created[64];
  // Repeats the cast to unsigned from Quenby_Create, so the two texts agree when pointers are
  // wider than 32 bits. The line must be the last one, because it is traced after initialisation.
  std::snprintf(created, sizeof created, "Quenby_Create -> %u",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(engine)));
  EXPECT_EQ(lines.back(), created);
  EXPECT_EQ(Quenby_Delete(engine), 1);
  EXPECT_EQ(Quenby_Delete(nullptr), 0);
}

TEST_F(QuenbyTest, BadInputIsRefusedAndChangesNothing) {
  CapDst d{};
  CapSrc c{};
  CapExecInfo e{};
  CapFileInfo f{};
  RECT r{0, 0, 10, 10};
  // No handle.
  EXPECT_EQ(Quenby_Execute(nullptr, 1), 0);
  EXPECT_EQ(Quenby_IsExecute(nullptr), 0);
  EXPECT_EQ(Quenby_SetCapDst(nullptr, &d), 0);
  EXPECT_EQ(Quenby_GetCapDst(nullptr, &d), 0);
  EXPECT_EQ(Quenby_GetExecuteCapDst(nullptr, &e), 0);
  EXPECT_EQ(Quenby_SetPreviewRect(nullptr, &r), 0);
  EXPECT_EQ(Quenby_SetCapSrc(nullptr, &c), 0);
  EXPECT_EQ(Quenby_GetCapSrc(nullptr, &c), 0);
  EXPECT_EQ(Quenby_GetState(nullptr), 0);
  EXPECT_EQ(Quenby_GetPlayLength(nullptr), 0);
  EXPECT_EQ(Quenby_GetPlayPos(nullptr), 0);
  EXPECT_EQ(Quenby_SetPlayPos(nullptr, 5), 0);
  EXPECT_EQ(Quenby_GetFileInfo(nullptr, "x.avi", &f), 0);

  // A live engine, null pointers, unknown kinds and commands, the wrong order.
  test::TraceRecorder trace;
  // The recorder starts after the calls without a handle, so the refusals looked for at the end
  // can only come from the live engine.
  EXPECT_EQ(Quenby_SetCapDst(engine_, nullptr), 0);
  EXPECT_EQ(Quenby_GetCapDst(engine_, nullptr), 0);
  EXPECT_EQ(Quenby_GetExecuteCapDst(engine_, nullptr), 0);
  EXPECT_EQ(Quenby_SetCapSrc(engine_, nullptr), 0);
  c.nKind = 7;
  EXPECT_EQ(Quenby_SetCapSrc(engine_, &c), 0);
  c = CapSrc{};
  c.nKind = kCapKindWindow;  // no window
  EXPECT_EQ(Quenby_SetCapSrc(engine_, &c), 0);
  EXPECT_EQ(Quenby_GetCapSrc(engine_, nullptr), 0);
  // c still holds the window kind from the refused call above, so the 0 read next shows that the
  // query clears the kind when there is no source.
  EXPECT_EQ(Quenby_GetCapSrc(engine_, &c), 0);
  EXPECT_EQ(c.nKind, 0);
  // From here on the arguments are usable, but no source has been set, and that alone makes these
  // calls fail.
  EXPECT_EQ(Quenby_Execute(engine_, 1), 0);
  EXPECT_EQ(Quenby_SetPreviewRect(engine_, &r), 0);
  EXPECT_EQ(Quenby_SetPlayPos(engine_, 10), 0);
  EXPECT_EQ(Quenby_GetPlayLength(engine_), 0);
  EXPECT_EQ(Quenby_GetFileInfo(engine_, nullptr, &f), 0);
  EXPECT_EQ(Quenby_GetFileInfo(engine_, Media("").c_str(), &f), 0) << "a folder";
  EXPECT_EQ(Quenby_GetFileInfo(engine_, Media("missing.avi").c_str(), &f), 0);
  EXPECT_EQ(Quenby_GetState(engine_), 0);
  EXPECT_TRUE(trace.Contains("Quenby_SetCapSrc -> 0"));
  EXPECT_TRUE(trace.Contains("Quenby_Execute -> 0"));
}

TEST_F(QuenbyTest, NoFrameRateNoCapture) {
  // A screen source needs a destination with a rate to pace its worker by.
  test::TraceRecorder trace;
  // No destination has been set yet, so the engine still has its zeroed one, and the trace reports
  // a rate of 0.
  const CapSrc desktop = Desktop();
  EXPECT_EQ(Quenby_SetCapSrc(engine_, &desktop), 0);
  EXPECT_TRUE(trace.Contains("ERROR SetCapSrc (nFps=0)"));
  EXPECT_EQ(Quenby_IsExecute(engine_), 0);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateNone);

  // A rate that is not positive is refused like the settings would, and changes nothing.
  const CapDst good = Destination(320, 240, 15);
  ASSERT_EQ(Quenby_SetCapDst(engine_, &good), 1);
  // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
  // an int literal.
  for (const int fps : {0, -1, -2147483647 - 1}) {
    // The size differs from the good destination too, so even a partly stored refusal would show
    // in the values read back below.
    const CapDst bad = Destination(160, 120, fps);
    EXPECT_EQ(Quenby_SetCapDst(engine_, &bad), 0) << fps;
    char line[64];
    std::snprintf(line, sizeof line, "ERROR SetCapDst (nFps=%d)", fps);
    EXPECT_TRUE(trace.Contains(line)) << line;
  }
  EXPECT_TRUE(trace.Contains("Quenby_SetCapDst -> 0"));
  CapDst kept{};
  ASSERT_EQ(Quenby_GetCapDst(engine_, &kept), 1);
  EXPECT_EQ((std::vector<int>{kept.nWidth, kept.nHeight, kept.nFps}), (std::vector<int>{320, 240, 15}));
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandRun), 1);
  // Only 320 x 240 frames count. Had a refused destination been used, its 160 x 120 frames would
  // be 57600 bytes long and this wait would time out.
  EXPECT_TRUE(WaitForFrames(0, 4)) << "the destination kept is the one captured";
}

TEST_F(QuenbyTest, DesktopSourceRunsAndKeepsRunningWhenSetAgain) {
  const CapDst d = Destination(320, 240, 15);
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  const CapSrc desktop = Desktop();
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  // Setting a screen source makes it ready but stopped; frames flow only after the run command.
  // IsExecute already answers 1 in this state.
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateStopped);
  EXPECT_EQ(Quenby_IsExecute(engine_), 1);
  // A desktop has no length, which is reported as -1; 0 is the answer when there is no source at
  // all.
  EXPECT_EQ(Quenby_GetPlayLength(engine_), -1);
  EXPECT_EQ(Quenby_GetPlayPos(engine_), 0);
  // Moving the position is accepted for a desktop, while the same call without a source returns 0.
  EXPECT_EQ(Quenby_SetPlayPos(engine_, 100), 1);
  RECT r{0, 0, 50, 50};
  EXPECT_EQ(Quenby_SetPreviewRect(engine_, &r), 1);
  EXPECT_EQ(Quenby_SetPreviewRect(engine_, nullptr), 0);
  CapSrc got{};
  EXPECT_EQ(Quenby_GetCapSrc(engine_, &got), 1);
  EXPECT_EQ(got.nKind, kCapKindDesktop);

  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandRun), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateRunning);
  EXPECT_TRUE(WaitForFrames(0, 8)) << "desktop frames at 320 x 240 reach the camera";
  // Taken after the first frames have arrived, so the announcement made at the start lies before
  // the mark and is not counted below.
  size_t mark = Log().size();

  // The same desktop again while running: the worker goes on, no new sender announces.
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateRunning);
  EXPECT_TRUE(WaitForFrames(mark, 4));
  EXPECT_EQ(Announcements(mark), 0);

  CapExecInfo camera{};
  EXPECT_EQ(Quenby_GetExecuteCapDst(engine_, &camera), 1);
  EXPECT_EQ(camera.nWidth, 320);
  EXPECT_EQ(camera.nHeight, 240);
  EXPECT_EQ(camera.nFps, 15);

  // Set again while paused: it becomes stopped.
  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandPause), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStatePaused);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateStopped);
}

// The state tells whether a rebuild happened: a rebuilt desktop source comes back stopped, while
// one that was kept goes on running. SetCapDst alone rebuilds nothing visible here; each check
// follows the next SetCapSrc.
TEST_F(QuenbyTest, OnlyAChangedFormatForcesARebuild) {
  CapDst d = Destination(320, 240, 15);
  const CapSrc desktop = Desktop();
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandRun), 1);

  // Size and rate stay as they were; only the path changes.
  std::snprintf(d.szStillImagePath, sizeof d.szStillImagePath, "%s", "C:\\another.bmp");
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateRunning) << "a new still image alone rebuilds nothing";

  d.nFps = 10;
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateStopped) << "a new frame rate rebuilds the source";
  CapDst stored{};
  ASSERT_EQ(Quenby_GetCapDst(engine_, &stored), 1);
  EXPECT_EQ(stored.nFps, 10);
}

// Follows one movie through its states: paused when set, running, sought, stopped and rewound,
// then replaced by files the engine refuses.
TEST_F(QuenbyTest, MovieSource) {
  const CapDst d = Destination(320, 240, 15);
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  CapFileInfo info{};
  ASSERT_EQ(Quenby_GetFileInfo(engine_, Media("clip_sound.avi").c_str(), &info), 1);
  EXPECT_EQ(info.bVideo, 1);
  EXPECT_EQ(info.bAudio, 1);
  EXPECT_NEAR(info.nLengthMs, 4000, 100);
  EXPECT_EQ(info.nWidth, 320);
  EXPECT_EQ(info.nHeight, 240);
  EXPECT_EQ(Quenby_GetFileInfo(engine_, Media("tone.wav").c_str(), &info), 0) << "no video";

  const std::string path = Media("clip_sound.avi");
  const CapSrc movie = Movie(path);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &movie), 1);
  // Unlike a screen source, which starts out stopped, a movie starts out paused.
  EXPECT_EQ(Quenby_GetState(engine_), kCapStatePaused);
  EXPECT_NEAR(Quenby_GetPlayLength(engine_), 4000, 100);
  CapSrc got{};
  ASSERT_EQ(Quenby_GetCapSrc(engine_, &got), 1);
  EXPECT_EQ(got.nKind, kCapKindMovie);
  EXPECT_STREQ(got.movie.pszFilePath, path.c_str());

  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandRun), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateRunning);
  std::string upper = path;
  // toupper is undefined for negative values, so each char passes through unsigned char first.
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  const CapSrc sameMovie = Movie(upper);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &sameMovie), 1);
  // A rebuilt movie would be paused again, so a state that is still running proves the graph was
  // kept.
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateRunning) << "the same file in other letters is not rebuilt";

  ASSERT_EQ(Quenby_SetPlayPos(engine_, 2000), 1);
  // The movie is still running after the seek, so only a lower bound is checked, with 100 ms
  // allowed for landing early.
  EXPECT_GE(Quenby_GetPlayPos(engine_), 1900);
  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandStop), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateStopped);
  EXPECT_EQ(Quenby_GetPlayPos(engine_), 0) << "stop rewinds";

  // A file without video is refused and leaves no source.
  const std::string wav = Media("tone.wav");
  const CapSrc sound = Movie(wav);
  // The refusal also costs the movie set before: the state becomes none instead of staying
  // stopped, so a run command has nothing to act on.
  EXPECT_EQ(Quenby_SetCapSrc(engine_, &sound), 0);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateNone);
  EXPECT_EQ(Quenby_Execute(engine_, kCapCommandRun), 0);
  const std::string noise = Media("noise.avi");
  const CapSrc junk = Movie(noise);
  EXPECT_EQ(Quenby_SetCapSrc(engine_, &junk), 0);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateNone);
}

// Measures the real pace before and after a change of rate, where the test above looks only at the
// state.
TEST_F(QuenbyTest, ANewRateTakesEffectWhenTheSourceIsSetAgain) {
  CapDst d = Destination(320, 240, 10);
  CapSrc desktop = Desktop();
  desktop.desktop.rcArea = RECT{0, 0, 320, 240};  // a small area: the grab never limits the rate
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandRun), 1);
  // 20 frames at 10 a second take about 2 s, and the 45 at 30 below about 1.5 s, both well inside
  // the 15 s limit of the measurement.
  const double slow = MeasureFrameRate(20);
  d.nFps = 30;
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  // Setting the source at a new rate leaves it stopped, so it has to be run again before
  // measuring.
  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandRun), 1);
  const double fast = MeasureFrameRate(45);
  std::printf("[ figure ] %.1f frames a second at 10, then %.1f at 30\n", slow, fast);
  EXPECT_LT(slow, 14.0) << "paced at 10 frames a second";
  // A loaded machine may not reach 30, but the new pacing is clearly faster.
  EXPECT_GT(fast, slow * 1.5) << "paced at 30 frames a second after the restart";
}

// Three destinations are set around a change from desktop to movie and back. The last announcement
// and the stored rate must both come from the third, not from one left over from an earlier
// source.
TEST_F(QuenbyTest, TheNewestDestinationWinsAcrossAMovie) {
  const CapSrc desktop = Desktop();
  const CapDst d1 = Destination(320, 240, 15);
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d1), 1);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  ASSERT_EQ(Quenby_Execute(engine_, kCapCommandRun), 1);
  const CapDst d2 = Destination(160, 120, 15);
  // Stored while the desktop is running, with no SetCapSrc for the desktop to follow; the movie is
  // the next source set.
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d2), 1);
  const std::string path = Media("clip_sound.avi");
  const CapSrc movie = Movie(path);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &movie), 1);
  const CapDst d3 = Destination(320, 240, 20);
  Quenby_SetCapDst(engine_, &d3);  // 0: the movie holds the only sender, so nothing is published
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &desktop), 1);
  Sleep(500);  // the still image goes out every 100 ms while stopped
  const std::vector<std::string> lines = Log();
  // Earlier destinations may have been announced as well, so only the last such line is kept.
  std::string last;
  for (const std::string& line : lines)
    if (line.rfind("code=1 ", 0) == 0) last = line;
  // Width, height and the final 20 match d3. A leftover d2 would show 160,120, and d1 would end in
  // 15.
  EXPECT_EQ(last, "code=1 len=16 info=320,240,24,20");
  // Starting from 0 makes a failed registry read fail the comparison below.
  DWORD fps = 0, size = sizeof fps;
  RegGetValueA(HKEY_CURRENT_USER, kCameraSettingsKey, kValueFps, RRF_RT_REG_DWORD, nullptr, &fps, &size);
  EXPECT_EQ(fps, 20u);
}

// GetCapSrc hands out a path pointer, and the caller passes that same pointer back while the old
// movie is being replaced. The path must therefore still be readable when the new movie is opened,
// even if the pointer leads into the engine's own string.
TEST_F(QuenbyTest, TheMoviePathGetCapSrcGaveOutCanBeSetAgain) {
  CapDst d = Destination(320, 240, 15);
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  const std::string path = Media("clip_sound.avi");
  const CapSrc movie = Movie(path);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &movie), 1);
  d.nFps = 30;  // a new rate: the next SetCapSrc rebuilds the movie
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  CapSrc got{};
  ASSERT_EQ(Quenby_GetCapSrc(engine_, &got), 1);
  ASSERT_EQ(Quenby_SetCapSrc(engine_, &got), 1);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStatePaused);
  // The path is read back into a fresh struct, because the pointer in `got` may no longer be valid
  // after the second SetCapSrc.
  CapSrc again{};
  ASSERT_EQ(Quenby_GetCapSrc(engine_, &again), 1);
  EXPECT_STREQ(again.movie.pszFilePath, path.c_str());
}

// Another process holds the sender first, so the engine's worker cannot get one and ends. The
// engine must then report no source and refuse run, stop and pause alike.
TEST_F(QuenbyTest, WorkerWithoutSenderEndsAndCommandsFail) {
  const std::string release = test::UniqueTag("hold");
  test::ChildProcess holder;
  ASSERT_TRUE(holder.Start("sorrel_client.exe", "--hold " + release));
  ASSERT_TRUE(test::WaitForNamedEvent(release + "-ready", 20000));

  const CapDst d = Destination(320, 240, 15);
  ASSERT_EQ(Quenby_SetCapDst(engine_, &d), 1);
  const CapSrc desktop = Desktop();
  // The result is left unchecked, since the worker may fail only after this call has returned; the
  // pause below gives it time to end.
  Quenby_SetCapSrc(engine_, &desktop);
  Sleep(500);
  EXPECT_EQ(Quenby_GetState(engine_), kCapStateNone);
  for (int command : {kCapCommandRun, kCapCommandStop, kCapCommandPause})
    EXPECT_EQ(Quenby_Execute(engine_, command), 0) << command;
  // The holder waits for this event before it exits, so it must be set before Wait.
  test::SetNamedEvent(release);
  EXPECT_EQ(holder.Wait(20000), 1);
}

}  // namespace
}  // namespace halvik::engine
