// The engine wrapper's rules with a stand-in engine, natively under the sanitizers (and
// in the Windows build): which command a state leads to, what each failure reports, the
// order in which a setting reaches the engine, when a profile file is read again, and
// what the preview mode keeps aside. The real engine, boxes and notifications through
// window messages are covered by quenby_main_test.cpp under Wine.
#include "control/core/quenby_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ios>
#include <string>
#include <utility>

#include "control/core/tests/wrapper_fakes.h"
#include "control/profile/prof_cap.h"
#include "control/profile/tests/temp_folder.h"

namespace halvik::control {
namespace {

using engine::CapDst;
using engine::CapSrc;
using test::Log;

constexpr int kStopped = engine::kCapStateStopped;
constexpr int kPaused = engine::kCapStatePaused;
constexpr int kRunning = engine::kCapStateRunning;

// Takes the first log by value, so shared constants such as kDefaultApplied stay unchanged and
// calls can be nested.
Log Concat(Log first, const Log& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// What an accepted default setting logs: the destination goes first and is announced by
// notification 2, then source kind 2, the desktop, is announced by notification 1. A note follows
// only a call that went through, so a refusal shows as an error line in its place.
const Log kDefaultApplied = {"dst 640x480@24", "note 2 0", "src 2", "note 1 0"};

CapSrc WindowSource(HWND window) {
  CapSrc c{};
  c.nKind = engine::kCapKindWindow;
  c.window.hWnd = window;
  return c;
}

// Keeps only the pointer, so the text must outlive the returned value; the tests pass literals. A
// null path is allowed here and is used to test that case.
CapSrc MovieSource(const char* path) {
  CapSrc c{};
  c.nKind = engine::kCapKindMovie;
  c.movie.pszFilePath = path;
  return c;
}

// Runs the rules against three fakes that write into one log, so a single comparison checks the
// calls, their order and the absence of others. Tests set the fakes' public fields to choose an
// answer, call rules_, then compare Take() with the expected lines.
class RulesTest : public testing::Test {
 protected:
  // An engine with the default setting applied, and nothing in the log yet.
  void Create() {
    ASSERT_EQ(rules_.CreateEngine(), 1);
    // "delete" is expected even on the first creation, when the fake holds no engine yet. Taking
    // the log here leaves it empty for the test that follows.
    ASSERT_EQ(Take(), Concat({"delete", "create"}, kDefaultApplied));
  }
  // Moves the log out and leaves an empty one, so each comparison covers only what happened since
  // the previous Take().
  Log Take() { return std::exchange(log_, {}); }

  // Must stay the first member: the fakes bind a reference to it when they are constructed, and
  // members are constructed in order of declaration. rules_ comes last because it is given all
  // three fakes.
  Log log_;
  test::FakeEngine engine_{log_};
  test::RecordingReporter errors_{log_};
  test::FakeSystem system_{log_};
  CQuenbyRules rules_{engine_, errors_, system_};
};

TEST_F(RulesTest, CommandsFollowTheEngineState) {
  using Call = int (*)(CQuenbyRules&);
  // Lambdas without captures convert to plain function pointers, so a row can name a command
  // without naming the fixture; the loop passes rules_ in.
  const Call playPause = [](CQuenbyRules& r) { return r.PlayPause(); };
  const Call stopOrPlay = [](CQuenbyRules& r) { return r.StopOrPlay(); };
  struct Case {
    const char* what;
    bool hasEngine;
    int executing;
    int state;
    Call call;
    int result;
    // An accepted command logs "execute N" and then "note 0 N", with the command as the detail. A
    // command the rules turn down logs only error 30008, and the missing "execute" line proves
    // that the engine was not asked, as with a pause (3) while stopped.
    Log log;
  } cases[] = {
      {"play/pause when stopped runs", true, 1, kStopped, playPause, 1, {"execute 1", "note 0 1"}},
      {"play/pause when running pauses", true, 1, kRunning, playPause, 1, {"execute 3", "note 0 3"}},
      {"play/pause when paused runs", true, 1, kPaused, playPause, 1, {"execute 1", "note 0 1"}},
      {"stop/play when running stops", true, 1, kRunning, stopOrPlay, 1, {"execute 2", "note 0 2"}},
      {"stop/play when paused stops", true, 1, kPaused, stopOrPlay, 1, {"execute 2", "note 0 2"}},
      {"stop/play when stopped runs", true, 1, kStopped, stopOrPlay, 1, {"execute 1", "note 0 1"}},
      {"stop when stopped", true, 1, kStopped, [](CQuenbyRules& r) { return r.Execute(2); }, 1,
       {"execute 2", "note 0 2"}},
      {"pause when stopped", true, 1, kStopped, [](CQuenbyRules& r) { return r.Execute(3); }, 0,
       {"error 1005 30008"}},
      {"command 0", true, 1, kRunning, [](CQuenbyRules& r) { return r.Execute(0); }, 0, {"error 1005 30008"}},
      {"command 4", true, 1, kRunning, [](CQuenbyRules& r) { return r.Execute(4); }, 0, {"error 1005 30008"}},
      {"command -1", true, 1, kRunning, [](CQuenbyRules& r) { return r.Execute(-1); }, 0, {"error 1005 30008"}},
      {"not executing", true, 0, kStopped, playPause, 0, {"error 1005 30008"}},
      {"no engine", false, 1, kRunning, stopOrPlay, 0, {"error 1005 30008"}},
  };
  // Every row sets all three answers again, because the fake's Execute changes its state: after a
  // pause from kRunning it would answer paused to the next row.
  for (const Case& c : cases) {
    engine_.exists = c.hasEngine;
    engine_.executing = c.executing;
    engine_.state = c.state;
    EXPECT_EQ(c.call(rules_), c.result) << c.what;
    EXPECT_EQ(Take(), c.log) << c.what;
  }

  // The last row took the engine away, so it is put back; executing is still 1 and the state still
  // kRunning. The command now passes the rules and is refused by the engine itself, which gives
  // 30001 instead of 30008.
  engine_.exists = true;
  engine_.refuseCommands = true;
  EXPECT_EQ(rules_.Execute(1), 0);
  EXPECT_EQ(Take(), (Log{"execute 1", "error 1011 30001"})) << "a refused command is reported, not notified";
}

TEST_F(RulesTest, StateWordsComeFromTheEngineAndTheSetting) {
  // The movie has to exist, or SetSource would refuse it with 270007 and the ASSERT in the loop
  // would fail.
  system_.files = {"/m.avi"};
  const CapSrc window = WindowSource(test::FakeWindow(0x10));
  const CapSrc movie = MovieSource("/m.avi");
  const CapSrc desktop = CQuenbyCapData().src;
  struct Case {
    bool hasEngine;
    int executing;
    int state;
    const CapSrc* source;
    // The word adds up the state, a bit for the source kind and 0x1000 when nothing executes. The
    // last row is 0x1000 + 0x200 (desktop) + 1 (stopped) = 0x1201; a running window capture is
    // 0x100 + 4 = 0x104.
    std::uint32_t capture;
    std::uint32_t menu;
  } cases[] = {
      {false, 1, kRunning, &desktop, 0x1200, 0x22},  // without an engine its state is not asked
      {true, 1, kStopped, &desktop, 0x201, 0x3},
      {true, 1, kRunning, &window, 0x104, 0x50},
      {true, 1, kPaused, &movie, 0x402, 0x0},
      {true, 0, kStopped, &desktop, 0x1201, 0x22},
  };
  for (const Case& c : cases) {
    // The source is set while an engine exists, since setting one without an engine can fail with
    // 30010. Only then does the row's own answer apply, so the first row has a source but no
    // engine to ask for a state.
    engine_.exists = true;
    ASSERT_EQ(rules_.SetSource(c.source), 1);
    engine_.exists = c.hasEngine;
    engine_.executing = c.executing;
    engine_.state = c.state;
    EXPECT_EQ(rules_.CaptureState(), c.capture) << std::hex << c.capture;
    EXPECT_EQ(rules_.MenuState(), c.menu) << std::hex << c.capture;
  }
}

// Pairs each result with its report, since the two do not always agree: a refused destination is
// reported as 30012 yet returns 1, while a refused source returns 0. Where no "dst" or "src" line
// is expected, the call ended before it reached the engine.
TEST_F(RulesTest, EachFailureIsReportedOnce) {
  Create();
  const HWND live = test::FakeWindow(0x20);
  const HWND closed = test::FakeWindow(0x30);
  // Only the live window is known to the system. When the engine refuses both, the live one is an
  // error (30010), but the closed one still returns 1 and is announced with "note 1 0".
  system_.windows = {live};
  const CapSrc liveWindow = WindowSource(live);
  const CapSrc closedWindow = WindowSource(closed);
  const CapSrc gone = MovieSource("/gone.avi");
  const CapSrc noPath = MovieSource(nullptr);
  CapSrc unknown{};
  // Matches no source kind, so it is turned down with 30003 and no "src 9" is logged.
  unknown.nKind = 9;
  // A copy of the default destination that Create() put in force, hence the 640x480@24 in the rows
  // below.
  const CapDst dst = rules_.Current().dst;
  struct Case {
    const char* what;
    bool hasEngine;
    bool refused;  // the engine refuses destinations and sources
    std::function<int()> call;
    int result;
    Log log;
  } cases[] = {
      {"no destination", true, false, [&] { return rules_.SetDestination(nullptr); }, 0, {"error 1005 30005"}},
      {"destination refused", true, true, [&] { return rules_.SetDestination(&dst); }, 1,
       {"dst 640x480@24", "error 1050 30012"}},
      {"destination without engine", false, false, [&] { return rules_.SetDestination(&dst); }, 1,
       {"error 1050 30012"}},
      {"no source", true, false, [&] { return rules_.SetSource(nullptr); }, 0, {"error 1005 30002"}},
      {"unknown kind", true, false, [&] { return rules_.SetSource(&unknown); }, 0, {"error 1020 30003"}},
      {"movie missing", true, false, [&] { return rules_.SetSource(&gone); }, 0, {"error 1004 270007 /gone.avi"}},
      {"movie without path", true, false, [&] { return rules_.SetSource(&noPath); }, 0, {"error 1004 270007 "}},
      {"source refused", true, true, [&] { return rules_.SetSource(&liveWindow); }, 0,
       {"src 1", "error 1020 30010"}},
      {"source without engine", false, false, [&] { return rules_.SetSource(&liveWindow); }, 0,
       {"error 1020 30010"}},
      {"closed window accepted", true, true, [&] { return rules_.SetSource(&closedWindow); }, 1,
       {"src 1", "note 1 0"}},
      // A refused destination does not keep the source from being tried.
      {"apply", true, true, [&] { return rules_.ApplyCapData(CQuenbyCapData()); }, 0,
       {"dst 640x480@24", "error 1050 30012", "src 2", "error 1020 30010"}},
  };
  for (const Case& c : cases) {
    // Both switches are set on every row, so a refusal does not carry over into the next one.
    engine_.exists = c.hasEngine;
    engine_.refuseDst = engine_.refuseSrc = c.refused;
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(Take(), c.log) << c.what;
  }
}

TEST_F(RulesTest, MissingMovieIsNamedByTheSettingButNeverSent) {
  Create();
  CQuenbyCapData record;
  record.SetFileSource("/gone.avi");
  // No files are listed in system_, so the movie counts as missing. The destination has already
  // been accepted and announced by then, and the call still returns 0 because of the source.
  ASSERT_EQ(rules_.ApplyCapData(record), 0);
  EXPECT_EQ(Take(), (Log{"dst 640x480@24", "note 2 0", "error 1004 270007 /gone.avi"}));
  EXPECT_EQ(rules_.Current().src.nKind, engine::kCapKindMovie) << "the setting is copied before the engine is asked";
  EXPECT_EQ(rules_.Current().filePath, "/gone.avi");
  EXPECT_EQ(engine_.sentSrc.nKind, engine::kCapKindDesktop) << "the engine keeps its source";
}

// Walks through the steps of CreateEngine and lets one fail per row: delete, create, then the
// default setting. A failed step ends the sequence, so a refused delete logs no "create", and a
// refused create sends no destination.
TEST_F(RulesTest, CreatingAnEngine) {
  struct Case {
    const char* what;
    bool refuseDelete, refuseCreate, refuseSrc;
    int result;
    Log log;
  } cases[] = {
      {"created", false, false, false, 1, Concat({"delete", "create"}, kDefaultApplied)},
      {"old engine kept", true, false, false, 0, {"delete", "error 1006 30000"}},
      {"none created", false, true, false, 0, {"delete", "create", "error 1006 30000"}},
      // The refused source says what failed, the second report that the engine is unusable.
      {"default refused", false, false, true, 0,
       {"delete", "create", "dst 640x480@24", "note 2 0", "src 2", "error 1020 30010", "error 1006 30009"}},
  };
  for (const Case& c : cases) {
    engine_.refuseDelete = c.refuseDelete;
    engine_.refuseCreate = c.refuseCreate;
    engine_.refuseSrc = c.refuseSrc;
    EXPECT_EQ(rules_.CreateEngine(), c.result) << c.what;
    EXPECT_EQ(Take(), c.log) << c.what;
  }
  // The last row left the source refused. Once that is lifted, the same rules object creates an
  // engine normally, so an earlier failure does not stick. The expected name is the one FakeSystem
  // gives as the default.
  engine_.refuseSrc = false;
  ASSERT_EQ(rules_.CreateEngine(), 1);
  EXPECT_EQ(rules_.Current().profName, "Default");
}

TEST_F(RulesTest, ShutdownStopsWaitsThenDeletes) {
  Create();
  // Create() leaves the fake stopped, so the running state is set by hand. The wait of 2000 ms is
  // only logged by the fake and costs the test no time.
  engine_.state = kRunning;
  EXPECT_EQ(rules_.ShutdownEngine(), 1);
  EXPECT_EQ(Take(), (Log{"execute 2", "note 0 2", "wait 2000", "delete"}));
  EXPECT_FALSE(engine_.exists);

  // The engine was deleted above, so this also shows that a new one can be created after a
  // shutdown. Without execution, neither the stop command nor the wait is expected.
  Create();
  engine_.executing = 0;
  EXPECT_EQ(rules_.ShutdownEngine(), 1);
  EXPECT_EQ(Take(), (Log{"delete"})) << "an engine that is not executing is deleted at once";
}

TEST_F(RulesTest, DestinationGoesFirstWithThePreviewWindowAndStillImage) {
  Create();
  const HWND preview = test::FakeWindow(0x40);
  rules_.SetPreviewWindow(preview);
  // Both files must be listed: a missing still image would be cleared, and a missing movie would
  // be refused.
  system_.files = {"/m.avi", "/still.bmp"};
  ASSERT_EQ(rules_.SetStillImage("/still.bmp"), 1);
  // Drops the destination that SetStillImage sent, so the next comparison starts with
  // ApplyCapData.
  Take();

  CQuenbyCapData record;
  record.dst.nWidth = 320;
  record.dst.nHeight = 240;
  record.dst.nFps = 15;
  record.SetFileSource("/m.avi");
  record.SetName("Movie");
  ASSERT_EQ(rules_.ApplyCapData(record), 1);
  EXPECT_EQ(Take(), (Log{"dst 320x240@15", "note 2 0", "src 3 /m.avi", "note 1 0"}));
  // The record names neither a preview window nor a still image. Both are added to the copy sent
  // to the engine, so they survive a change of setting.
  EXPECT_EQ(engine_.sentDst.hPreviewWnd, preview);
  EXPECT_STREQ(engine_.sentDst.szStillImagePath, "/still.bmp");
  EXPECT_EQ(rules_.Current().profName, "Movie");
  EXPECT_EQ(rules_.Current().dst.hPreviewWnd, nullptr) << "the setting keeps what it was given";
}

TEST_F(RulesTest, ClientHoldingTheCameraKeepsItsSize) {
  Create();
  engine_.clientHoldsCamera = true;
  // The client's rate of 30 differs from the 15 asked for below, so the log shows where each
  // number comes from: 1280x720 from the client, 15 from the setting.
  engine_.client = {1280, 720, 30};
  EXPECT_EQ(rules_.IsCameraInUse(), 1);
  CapDst small = rules_.Current().dst;
  small.nWidth = 320;
  small.nHeight = 240;
  small.nFps = 15;
  ASSERT_EQ(rules_.SetDestination(&small), 1);
  EXPECT_EQ(Take(), (Log{"dst 1280x720@15", "note 2 0"})) << "only the frame rate changes";
  EXPECT_EQ(rules_.Current().dst.nWidth, 320) << "the setting keeps what was asked for";

  engine_.clientHoldsCamera = false;
  EXPECT_EQ(rules_.IsCameraInUse(), 0);
  // Clearing the still image sends the current destination again without changing its size. With
  // the client gone, the 320x240 kept in the setting now reaches the engine.
  ASSERT_EQ(rules_.SetStillImage(""), 1);
  EXPECT_EQ(Take(), (Log{"dst 320x240@15", "note 2 0"})) << "once the client has gone";

  // The fake would still report a client here, since it answers without regard to `exists`. A
  // result of 0 therefore shows that the engine's existence is checked first.
  engine_.clientHoldsCamera = true;
  engine_.exists = false;
  EXPECT_EQ(rules_.IsCameraInUse(), 0) << "without an engine the camera is not asked";
}

TEST_F(RulesTest, StillImageThatNamesNoFileIsCleared) {
  Create();
  system_.files = {"/still.bmp"};
  struct Case {
    const char* path;
    const char* kept;
  } cases[] = {{"/still.bmp", "/still.bmp"}, {"/missing.bmp", ""}, {"/still.bmp", "/still.bmp"}, {"", ""},
               {nullptr, ""}};
  for (const Case& c : cases) {
    // Returns 1 even when the path names no file: the image is cleared and the destination is sent
    // again each time.
    ASSERT_EQ(rules_.SetStillImage(c.path), 1);
    EXPECT_EQ(rules_.StillImage(), c.kept);
    EXPECT_STREQ(engine_.sentDst.szStillImagePath, c.kept);
    EXPECT_EQ(Take(), (Log{"dst 640x480@24", "note 2 0"}));
  }
}

// The profile reload rule, through real profile files.
class ProfileRulesTest : public RulesTest {
 protected:
  std::string WriteProfile(const std::string& file, const std::string& name) {
    CQuenbyCapData record;
    record.dst.nWidth = 320;
    record.dst.nHeight = 240;
    record.SetName(name);
    CProfCapUser profile;
    // EXPECT_ is used because ASSERT_ returns without a value and cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(profile.Write(record));
    const std::string path = folder_.File(file);
    EXPECT_TRUE(profile.Save(path));
    return path;
  }
  // LoadProfileFile returns 1 both when it applies a file and when it skips the one already in
  // force. The returned log tells them apart, being empty for a skipped file.
  Log Load(const std::string& path) {
    EXPECT_EQ(rules_.LoadProfileFile(path.c_str()), 1) << path;
    return Take();
  }

  test::TempFolder folder_;
};

// The size 320x240 comes from WriteProfile; the rate of 24 and the desktop source are the record's
// defaults, which it leaves alone.
const Log kProfileApplied = {"dst 320x240@24", "note 2 0", "src 2", "note 1 0"};

TEST_F(ProfileRulesTest, SameFileIsNotReadAgain) {
  Create();
  const std::string path = WriteProfile("first.cpf", "First");
  EXPECT_EQ(Load(path), kProfileApplied);
  EXPECT_EQ(rules_.LastProfilePath(), path);
  EXPECT_EQ(rules_.Current().profName, "First");

  // With the file removed, another read could only fail with 30007, so a result of 1 proves that
  // the path alone decided.
  std::filesystem::remove(path);
  std::string upper = path;
  // Changes the whole path, folders included. The cast to unsigned char is needed because toupper
  // is undefined for negative values other than EOF.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(Load(path), Log{}) << "the file is gone, and nothing is read";
  EXPECT_EQ(Load(upper), Log{}) << "nor in other letters";

  const std::string junk = folder_.File("junk.cpf");
  ASSERT_TRUE(test::WriteFileBytes(junk, "hello\r\n[SRCINFO]\r\nType=2\r\n"));
  const std::string missing = folder_.File("missing.cpf");
  // A rate of 0 would have the engine grab without pause: the file is refused unsent.
  const std::string stalled = folder_.File("stalled.cpf");
  ASSERT_TRUE(test::WriteFileBytes(stalled, "[DSTINFO]\r\nVideo_FrameRate=0\r\nVideo_Height=240\r\n"
                                            "Video_Width=320\r\n[ProfCapUser]\r\nProfName=Stalled\r\n"
                                            "[SRCINFO]\r\nType=2\r\n"));
  struct Case {
    const char* path;
    // A file that is there but not accepted gives 30006, one that is not there 30007. An empty or
    // null path returns 0 without a report.
    Log log;
  } cases[] = {
      {junk.c_str(), {"error 1025 30006 " + junk}},
      {stalled.c_str(), {"error 1025 30006 " + stalled}},
      {missing.c_str(), {"error 1025 30007 " + missing}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules_.LoadProfileFile(c.path), 0);
    EXPECT_EQ(Take(), c.log);
    EXPECT_EQ(rules_.LastProfilePath(), path) << "a failure keeps the file in force";
    EXPECT_EQ(rules_.Current().profName, "First");
  }
}

TEST_F(ProfileRulesTest, FileIsReadAgainOnceAnotherSettingIsInForce) {
  Create();
  const std::string path = WriteProfile("third.cpf", "Third");
  ASSERT_EQ(Load(path), kProfileApplied);
  // This sends the destination again but leaves the profile in force, unlike SetDestination in the
  // table below.
  ASSERT_EQ(rules_.SetStillImage(""), 1);
  EXPECT_EQ(rules_.LastProfilePath(), path) << "a still image is no other setting";

  const CapSrc desktop = CQuenbyCapData().src;
  const CapDst dst = CQuenbyCapData().dst;
  struct Case {
    const char* what;
    std::function<int()> change;
  } cases[] = {
      {"default", [&] { return rules_.ResetToDefault(); }},
      {"record", [&] { return rules_.ApplyCapData(CQuenbyCapData()); }},
      {"destination", [&] { return rules_.SetDestination(&dst); }},
      {"source", [&] { return rules_.SetSource(&desktop); }},
      {"new engine", [&] { return rules_.CreateEngine(); }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.change(), 1) << c.what;
    // Each change must forget the path, or the Load below would be skipped as the same file and
    // log nothing. That Load puts the profile back in force, so every row starts from the same
    // point.
    EXPECT_TRUE(rules_.LastProfilePath().empty()) << c.what;
    // Drops what the change itself sent, so that only the reload is compared.
    Take();
    EXPECT_EQ(Load(path), kProfileApplied) << c.what << ": the file is read again";
  }
}

TEST_F(RulesTest, PreviewModeKeepsTheSettingAside) {
  Create();
  const HWND preview = test::FakeWindow(0x50);
  rules_.SetPreviewWindow(preview);
  system_.files = {"/still.bmp"};
  ASSERT_EQ(rules_.SetStillImage("/still.bmp"), 1);
  engine_.state = kRunning;
  Take();

  // Entering the mode applies the default setting. The second stop is expected although the fake
  // is already stopped by then, because it depends on IsExecute, which still answers 1, and not on
  // the state.
  ASSERT_EQ(rules_.SetPreviewMode(true), 1);
  // Stopped before and again after, since the engine still executes once the setting changed.
  EXPECT_EQ(Take(), Concat(Concat({"execute 2", "note 0 2"}, kDefaultApplied), {"execute 2", "note 0 2"}));
  EXPECT_EQ(engine_.sentDst.bPreviewOnly, 1) << "frames go to the preview only";
  EXPECT_EQ(rules_.Current().dst.bPreviewOnly, 1);
  // In this mode the setting itself carries the preview window and the still image; outside it
  // they are added only to what is sent.
  EXPECT_EQ(rules_.Current().dst.hPreviewWnd, preview);
  EXPECT_STREQ(rules_.Current().dst.szStillImagePath, "/still.bmp");

  // What the wizard does meanwhile is not what comes back.
  const CapSrc window = WindowSource(test::FakeWindow(0x60));
  // Puts a window source in force during the preview, so that finding the desktop again afterwards
  // proves the earlier setting was restored.
  ASSERT_EQ(rules_.SetSource(&window), 1);
  Take();

  ASSERT_EQ(rules_.SetPreviewMode(false), 1);
  EXPECT_EQ(Take(), Concat(Concat({"execute 2", "note 0 2"}, kDefaultApplied), {"execute 2", "note 0 2"}));
  EXPECT_EQ(engine_.sentDst.bPreviewOnly, 0) << "the camera gets frames again";
  EXPECT_EQ(rules_.Current().dst.bPreviewOnly, 0);
  EXPECT_EQ(rules_.Current().src.nKind, engine::kCapKindDesktop);
  EXPECT_EQ(rules_.Current().profName, "Default");

  engine_.executing = 0;
  ASSERT_EQ(rules_.SetPreviewMode(true), 1);
  EXPECT_EQ(Take(), kDefaultApplied) << "an engine that is not executing is not stopped";
}

}  // namespace
}  // namespace halvik::control
