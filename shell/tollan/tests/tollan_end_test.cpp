// How the tray application ends, and how it stands up to window messages other programs
// send it: it either goes on running and answering, or ends the way its menu ends it
// (the setting stored, the icon gone, the name free), with the library finalised while
// the toolbar and its preview still stand.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "shell/tollan/tests/tollan_fixture.h"
#include "shell/tollan/tests/trace_watch.h"

namespace halvik::test {
namespace {

constexpr UINT kCopyDataFreed = WM_USER + 21, kPipeNotice = WM_USER + 222;

class TollanEndTest : public TollanFixture {};

// What a window message from another program leaves behind.
enum class Outcome { kRuns, kEnds };

struct sForeign {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool sent;  // sent and answered, or posted
  Outcome outcome;
};

void Deliver(HWND window, const sForeign& m) {
  if (!m.sent) {
    PostMessageW(window, m.message, m.wParam, m.lParam);
    return;
  }
  SendAwaited(window, m.message, m.wParam, m.lParam);
}

// Running and reachable: the same marked window answers, its icon shows and the library
// still carries out the tray's commands.
void ExpectReachable(TollanProcess& app, HWND hidden, HWND toolbar) {
  EXPECT_TRUE(app.Running());
  EXPECT_EQ(app.WaitHiddenWindow(0), hidden);
  EXPECT_TRUE(app.Responsive());
  EXPECT_TRUE(HandleMarker(app, toolbar));
  EXPECT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kIdle; }));
}

// Ended cleanly: exit code 0, the setting stored, the icon gone, the name released.
void ExpectEndedCleanly(TollanProcess& app) {
  EXPECT_EQ(app.WaitExit(), 0);
  EXPECT_NE(ReadWholeFile(AppSettingsPath()).find("[DSTINFO]"), std::string::npos) << "CapProfDataApp.cpf";
  EXPECT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kNothing; }));
  EXPECT_FALSE(MutexExists(kInstanceMutex));
}

TEST_F(TollanEndTest, MessagesFromAnotherProgramLeaveItRunningAndReachableOrEndItCleanly) {
  // A creation record as a program would forge it, its parameter an address that means
  // nothing in the application.
  CREATESTRUCTW creation{reinterpret_cast<void*>(0x1234), nullptr, nullptr, nullptr, 0, 0, 10, 10, 0, L"", L"x", 0};
  const LPARAM forged = reinterpret_cast<LPARAM>(&creation);
  const sForeign messages[] = {
      {"WM_DESTROY posted", WM_DESTROY, 0, 0, false, Outcome::kRuns},
      {"WM_DESTROY sent", WM_DESTROY, 0, 0, true, Outcome::kRuns},
      {"WM_NCDESTROY posted", WM_NCDESTROY, 0, 0, false, Outcome::kRuns},
      {"WM_NCDESTROY sent", WM_NCDESTROY, 0, 0, true, Outcome::kRuns},
      {"WM_NCCREATE sent", WM_NCCREATE, 0, forged, true, Outcome::kRuns},
      {"WM_CREATE sent", WM_CREATE, 0, forged, true, Outcome::kRuns},
      {"WM_QUERYENDSESSION sent", WM_QUERYENDSESSION, 0, 0, true, Outcome::kRuns},
      {"WM_ENDSESSION cancelled", WM_ENDSESSION, FALSE, 0, true, Outcome::kRuns},
      {"WM_TIMER of the icon", WM_TIMER, 221, 0, false, Outcome::kRuns},
      {"WM_COMMAND 0", WM_COMMAND, 0, 0, false, Outcome::kRuns},
      {"forged block follow-up", kCopyDataFreed, 1345, 0x7FFF0000, false, Outcome::kRuns},
      {"pipe notice 1246", kPipeNotice, 1, 2, false, Outcome::kRuns},
      {"WM_CLOSE posted", WM_CLOSE, 0, 0, false, Outcome::kEnds},
      {"WM_CLOSE sent", WM_CLOSE, 0, 0, true, Outcome::kEnds},
      {"WM_SYSCOMMAND SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, 0, false, Outcome::kEnds},
      {"WM_QUIT posted", WM_QUIT, 0, 0, false, Outcome::kEnds},
      {"WM_ENDSESSION", WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF), true, Outcome::kEnds},
  };
  // Those that leave it running all go to one copy, each followed by the checks, until
  // one breaks it; each of the others ends a copy of its own.
  {
    TollanProcess lasting;
    Start(lasting);
    const HWND hidden = lasting.Hidden();
    const HWND toolbar = WaitToolbar(lasting.Id()).window;
    ASSERT_TRUE(toolbar);
    ASSERT_TRUE(WaitUntil([] { return TrayIcon() == TrayShows::kIdle; }));
    for (const sForeign& m : messages) {
      if (m.outcome != Outcome::kRuns || HasFailure()) continue;
      SCOPED_TRACE(m.name);
      Deliver(hidden, m);
      ExpectReachable(lasting, hidden, toolbar);
    }
    if (!HasFailure()) {
      // Forged destruction messages have stored nothing: the quit stores the setting now.
      DeleteFileA(AppSettingsPath().c_str());
      Quit(lasting);
      ExpectEndedCleanly(lasting);
    }
  }
  for (const sForeign& m : messages) {
    if (m.outcome != Outcome::kEnds) continue;
    SCOPED_TRACE(m.name);
    DeleteFileA(AppSettingsPath().c_str());
    TollanProcess app;
    Start(app);
    ASSERT_TRUE(WaitToolbar(app.Id()).window);
    Deliver(app.Hidden(), m);
    ExpectEndedCleanly(app);
  }
}

TEST_F(TollanEndTest, AtTheEndOfTheSessionTheSettingIsOnDiskBeforeEndSessionReturns) {
  WriteWholeFile(AppSettingsPath(),
                 "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=10\r\nVideo_Height=240\r\nVideo_Width=320\r\n\r\n"
                 "[ProfCapUser]\r\nProfComment=\r\nProfName=session\r\nVer=1\r\n\r\n[SRCINFO]\r\nType=2\r\nVer=1\r\n\r\n");
  TollanProcess app;
  Start(app);
  const HWND toolbar = WaitToolbar(app.Id()).window;
  ASSERT_TRUE(toolbar);
  // The setting in force came from the file; with the file gone only a save brings it back.
  ASSERT_TRUE(DeleteFileA(AppSettingsPath().c_str()));
  const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD_PTR result = SendAwaited(app.Hidden(), message, wParam, lParam);
    EXPECT_NE(result, 0xDEADu) << "no answer";
    return result;
  };
  EXPECT_EQ(send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), static_cast<DWORD_PTR>(TRUE)) << "the session may end";
  // Another application refused: the session goes on, and so does the application.
  send(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
  EXPECT_EQ(ReadWholeFile(AppSettingsPath()), "");
  ExpectReachable(app, app.Hidden(), toolbar);

  send(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  // Windows may end the process from here on: what is not on disk now is lost.
  const std::string stored = ReadWholeFile(AppSettingsPath());
  EXPECT_NE(stored.find("Video_Width=320"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Video_FrameRate=10"), std::string::npos) << stored;
  ExpectEndedCleanly(app);
}

// One line of the application's trace, and whether the toolbar and its preview were
// windows at the moment it was written.
struct sTraceMoment {
  std::string line;
  bool toolbarStands;
};

TEST_F(TollanEndTest, TheLibraryEndsWhileTheToolbarAndItsPreviewStillStand) {
  struct Case {
    const char* how;
    UINT message;
    WPARAM wParam;
  };
  for (const Case c : {Case{"menu quit", WM_COMMAND, ID_APP_QUIT}, Case{"end of session", WM_ENDSESSION, TRUE}}) {
    SCOPED_TRACE(c.how);
    TollanProcess app;
    Start(app);
    const sToolbar toolbar = WaitToolbar(app.Id());
    ASSERT_TRUE(toolbar.window && toolbar.preview);
    // Playing: the engine draws into the preview and notifies the toolbar until it ends.
    const HWND play = GetDlgItem(toolbar.window, kToolbarPlay);
    app.PostCommand(ID_CAPTURE_PLAY_PAUSE);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(play, BM_GETCHECK, 0, 0) == BST_CHECKED; }));

    std::mutex lock;
    std::vector<sTraceMoment> moments;
    bool ending = false;
    TraceWatch watch(app.Id(), [&](const std::string& line) {
      const std::lock_guard<std::mutex> held(lock);
      if (ending) moments.push_back({line, IsWindow(toolbar.window) && IsWindow(toolbar.preview)});
    });
    ASSERT_TRUE(watch.Attached());
    {
      const std::lock_guard<std::mutex> held(lock);
      ending = true;
    }
    SendAwaited(app.Hidden(), c.message, c.wParam, 0);
    EXPECT_EQ(app.WaitExit(), 0);
    ASSERT_TRUE(WaitUntil([&] { return watch.Ended(); }));

    const std::lock_guard<std::mutex> held(lock);
    bool stopped = false, senderClosed = false;
    for (const sTraceMoment& m : moments) {
      std::printf("[ trace ] %s (toolbar and preview %s)\n", m.line.c_str(), m.toolbarStands ? "stand" : "gone");
      stopped |= m.line.rfind("Quenby_Execute", 0) == 0;
      senderClosed |= m.line.rfind("Sorrel_UnInitialize", 0) == 0;
      if (m.line.rfind("Quenby_", 0) == 0 || m.line.rfind("Sorrel_", 0) == 0) {
        EXPECT_TRUE(m.toolbarStands) << m.line;
      }
    }
    EXPECT_TRUE(stopped) << "the engine was told to stop";
    EXPECT_TRUE(senderClosed) << "the engine closed its sender as it ended";
  }
}

}  // namespace
}  // namespace halvik::test
