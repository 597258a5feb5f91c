// The engine wrapper through the real engine under Wine: Quenby.dll in this process, the
// frame sender and the registered camera, and a camera client in a process of its own
// where a test needs the camera in use. Boxes are read and closed from another thread
// while they block the call under test.
#include "control/core/quenby_main.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/win/owners.h"
#include "control/core/messages.h"
#include "control/core/state_words.h"
#include "control/core/tests/camera_client.h"
#include "tests/support/box_catcher.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik::control {
namespace {

using engine::CapDst;
using engine::CapSrc;

// デフォルト in code page 932.
const char kDefaultName[] = "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67";

// A visible box of the library in this process. Unlike a search by caption with
// GetWindowText, it sends no message to the other windows of the process, whose thread
// is busy in the call under test and would never answer.
BOOL CALLBACK FindLibraryBoxProc(HWND window, LPARAM param) {
  DWORD pid = 0;
  // A message box is a dialog, whose window class is "#32770", so process, visibility, class and
  // caption together pick out the box. The short buffers do no harm: a longer class name or
  // caption arrives cut off and still differs from the text compared.
  GetWindowThreadProcessId(window, &pid);
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  wchar_t caption[32] = {};
  InternalGetWindowText(window, caption, 32);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(window) || std::strcmp(cls, "#32770") != 0 ||
      std::wcscmp(caption, L"Pavoluna") != 0)
    return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  // Returning FALSE ends the enumeration, so the first match stays in the caller's handle.
  // EnumWindows then returns FALSE as well, which is why FindLibraryBox goes by the handle and not
  // by that result.
  return FALSE;
}

// Gives null when no box is up at this moment; the caller polls.
HWND FindLibraryBox() {
  HWND found = nullptr;
  EnumWindows(FindLibraryBoxProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Runs `call` on this thread while another reads and closes, with OK, every box of the
// library it opens: the texts of those boxes in the order they came.
template <typename Call>
std::vector<std::string> BoxesDuring(Call&& call) {
  // The flag is atomic because this thread sets it while the watcher reads it. The list of texts
  // needs no lock: the watcher alone touches it until the join.
  std::atomic<bool> done{false};
  std::vector<std::string> texts;
  std::thread watcher([&] {
    // The flag is looked at only between boxes. A modal box opened by the call keeps it from
    // returning, so the flag cannot be set before the watcher has read and closed that box.
    while (!done) {
      const HWND box = FindLibraryBox();
      if (!box) {
        Sleep(10);
        continue;
      }
      // The box's thread runs its modal loop, so its controls answer.
      std::string text;
      while ((text = test::StaticText(box)).empty() && IsWindow(box)) Sleep(10);
      // The loop above waits because a box can be found before its text is in place; it also gives
      // up if the window goes away, and then an empty text is recorded. Each box adds one entry,
      // so the length of the list is the number of boxes.
      texts.push_back(text);
      // The click is posted, not sent, so the watcher does not wait inside the box's thread. It
      // then waits for the window to be gone before searching again; otherwise the same box would
      // be found and recorded twice.
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
      while (IsWindow(box)) Sleep(10);
    }
  });
  // The call stays on the calling thread, which owns the fixture's windows; the watcher is the one
  // moved to another thread.
  call();
  done = true;
  // The join must come before the list is returned: it ends the watcher's writes and makes them
  // visible here.
  watcher.join();
  return texts;
}

// What a call of the wrapper returned, and the boxes it showed.
struct Outcome {
  // Starts at a value that no test expects, so an outcome whose call never stored a result cannot
  // pass for a 0 or a 1.
  int result = -1;
  std::vector<std::string> boxes;
  // Compares the result and then the boxes in order, so a missing, additional or reordered box
  // makes two outcomes differ.
  bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Outcome. A failed comparison then prints the box texts instead of raw bytes.
void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "result " << o.result << ", " << o.boxes.size() << " box(es)";
  for (const std::string& b : o.boxes) *out << " [" << b << "]";
}

// Runs a call that returns an int and collects its result and its boxes together. Use it wherever
// a box may appear: a call made directly would block on the box with nobody to close it.
template <typename Call>
Outcome Called(Call&& call) {
  Outcome o;
  o.boxes = BoxesDuring([&] { o.result = call(); });
  return o;
}

// The expected list for a call that shows exactly one error box. The code appears in hexadecimal
// at the end of the text: 30008 gives "[Error Code=7538]", since 0x7538 is 30008.
std::vector<std::string> Error(UINT message, const char* argument, unsigned code) {
  return {ErrorBoxText(message, argument, code)};
}
const std::vector<std::string> kNoBox;

// One notification as the target window saw it, with the capture-state word the wrapper
// gave when the target asked back while handling it.
struct Note {
  // In these tests 0 reports a command, with the command number in the detail (1 run, 2 stop, 3
  // pause); 1 reports a new source and 2 a new destination, both with detail 0.
  WPARAM what;
  LPARAM detail;
  std::uint32_t stateThen;
  // The state word is left out of the comparison, so expected lists can put 0 there. Tests that
  // care about it check stateThen on its own.
  bool operator==(const Note& o) const { return what == o.what && detail == o.detail; }
};

void PrintTo(const Note& n, std::ostream* out) { *out << "(" << n.what << ", " << n.detail << ")"; }

// The window procedure reaches this record through the window's user data, so it must stay at the
// same address while notifications can arrive.
struct TargetData {
  CQuenbyMain* main = nullptr;
  std::vector<Note> notes;
};

LRESULT CALLBACK TargetProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null for the messages that arrive during CreateWindowEx, because SetUp stores the pointer only
  // afterwards.
  auto* data = reinterpret_cast<TargetData*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (msg == 1045 && data) {  // the toolbar's notification message
    // The wrapper is asked for its state from inside its own call, while it is still notifying.
    // This shows what a real target would read at that point, not what holds after the call has
    // returned.
    data->notes.push_back({wParam, lParam, data->main->CaptureState()});
    return 0;
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

// A user capture profile file as the library saves it.
struct ProfileText {
  std::string name = "Test";
  int width = 640, height = 480, fps = 24;
  // 1 is a window, 2 a desktop region and 3 a movie file. The kind decides which of the fields
  // below are written: the area for 1 and 2, the window for 1, the movie for 3.
  int kind = 2;
  RECT area{0, 0, 0, 0};
  HWND window = nullptr;
  std::string movie;

  // Builds the file section by section. What belongs to the source kind goes into the open
  // [SRCINFO] section before its Type line, and the rectangle follows as a section of its own, so
  // the order of the appends matters.
  std::string Text() const {
    char buffer[2048];
    std::string t;
    std::snprintf(buffer, sizeof buffer,
                  "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=%d\r\nVideo_Height=%d\r\nVideo_Width=%d\r\n\r\n"
                  "[ProfCapUser]\r\nProfComment=\r\nProfName=%s\r\nVer=1\r\n\r\n[SRCINFO]\r\n",
                  fps, height, width, name.c_str());
    t = buffer;
    if (kind == 3) t += "File=" + movie + "\r\n";
    if (kind == 1) {
      // Window handles carry only 32 significant bits even in a 64-bit process, so the cast to
      // unsigned loses nothing, and the handle is written in hexadecimal without a prefix.
      std::snprintf(buffer, sizeof buffer, "SRCINFO_WND_HANDLE=%x\r\n",
                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
      t += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "Type=%d\r\nVer=1\r\n\r\n", kind);
    t += buffer;
    if (kind == 1 || kind == 2) {
      // The same four keys serve both kinds; only the section name tells a window's rectangle from
      // a desktop region. The values follow the order of the keys: bottom, left, right, top.
      std::snprintf(buffer, sizeof buffer, "[%s]\r\nbottom=%ld\r\nleft=%ld\r\nright=%ld\r\ntop=%ld\r\n\r\n",
                    kind == 1 ? "SRCINFO_WND_RECT" : "SRCINFO_DESKTOP_RECT", area.bottom, area.left, area.right,
                    area.top);
      t += buffer;
    }
    return t;
  }
};

std::string WriteFile(const std::string& name, const std::string& bytes) {
  // The unique tag keeps two files written under the same name apart, so a test cannot pick up a
  // leftover.
  const std::string path = test::TempFilePath(test::UniqueTag(name.c_str()) + "-" + name);
  // Binary mode keeps each "\r\n" as it is. The stream is a temporary, so the file is flushed and
  // closed at the end of this statement, before the path is handed to anyone.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The same path in other letters (double-byte characters are left alone).
std::string Upper(std::string s) {
  CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// A 2 x 2 24-bit BMP of one colour: the still image fills every frame with it.
std::string WriteStillImage(unsigned char blue, unsigned char green, unsigned char red) {
  // 54 bytes of headers and two rows of 8 make 70. A row holds 2 pixels of 3 bytes, 6 in all, and
  // BMP pads rows to a multiple of 4, hence 8. Header bytes not copied below stay zero.
  std::string file(70, '\0');
  const unsigned char header[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                  2,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24};
  std::memcpy(file.data(), header, sizeof header);
  // BMP stores a pixel as blue, green, red; the last two bytes are the row padding. Both rows are
  // the same, so it does not matter that the format stores them bottom up.
  const unsigned char row[8] = {blue, green, red, blue, green, red, 0, 0};
  std::memcpy(file.data() + 54, row, 8);
  std::memcpy(file.data() + 62, row, 8);
  return WriteFile("still.bmp", file);
}

using test::CameraClient;

// Each test gets a fresh wrapper with a notification target and a preview window, but no engine: a
// test calls Create when it needs one, so the behaviour without an engine can be tested too.
class WrapperTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registers the camera once for the whole suite. The /s switch keeps regsvr32 from showing a
    // box of its own, which nobody would close.
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s \"" + test::SiblingPath("Pellam.ax") + "\""), 0);
  }

  void SetUp() override {
    ASSERT_EQ(GetACP(), 932u) << "the tests run with the Japanese code page";
    // Clears camera settings that an earlier test may have left in the registry. The result is not
    // checked, since a key that does not exist is just as good.
    RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);
    WNDCLASSA wc{};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MerrowWrapperTestTarget";
    // The class stays registered for the life of the process, so from the second test on this call
    // fails and the class already there is used. That is why its result is not checked.
    RegisterClassA(&wc);
    target_.Reset(CreateWindowExA(0, wc.lpszClassName, "target", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                  nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(target_);
    // The record has to point at the wrapper before any notification arrives, because the window
    // procedure calls back through it.
    targetData_.main = &main_;
    SetWindowLongPtrA(target_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&targetData_));
    preview_.Reset(CreateWindowExA(0, "STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, 336, 280,
                                   nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(preview_);
    // Set before any engine exists; the wrapper keeps the window and passes it on with the
    // destination when Create runs.
    main_.SetPreviewWindow(preview_.Get());
    // The number must match the one TargetProc tests for, or the notifications end up in
    // DefWindowProc and no note is taken.
    main_.SetNotifyTarget(target_.Get(), 1045);
  }

  // Shutting down without an engine also succeeds, so this suits tests that never created one or
  // have already shut it down. It runs while the target and preview windows still exist.
  void TearDown() override { main_.ShutdownEngine(); }

  // Creates the engine, which applies the default setting without a box.
  void Create() { ASSERT_EQ(Called([&] { return main_.CreateEngine(); }), (Outcome{1, kNoBox})); }

  // Reads back what the engine was really given. This can differ from Current().dst, the wrapper's
  // setting, for example while a client holds the camera at another size.
  CapDst EngineDestination() const {
    CapDst d{};
    main_.Engine().GetCapDst(d);
    return d;
  }
  // Likewise for the source: after a failed load the engine may still use the old one while
  // Current().src names the new one.
  CapSrc EngineSource() const {
    CapSrc c{};
    main_.Engine().GetCapSrc(c);
    return c;
  }
  // Hands over the notes and leaves the list empty, so the next check sees only what came after
  // this call.
  std::vector<Note> TakeNotes() { return std::exchange(targetData_.notes, {}); }

  // Declared before the wrapper, so they outlive it.
  UniqueWindow target_, preview_;
  TargetData targetData_;
  CQuenbyMain main_;
};

TEST(ProfilePaths, SameFileInOtherLettersOrWithATrailingBackslash) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\Prof\\a.cpf", "c:\\PROF\\A.CPF", true},
      {"C:\\Prof\\", "C:\\prof", true},
      {"C:\\Prof\\\\", "C:\\Prof", false},  // only one backslash is removed
      {"C:\\Prof\\a.cpf", "C:\\Prof\\b.cpf", false},
      {"C:\\Prof\\a.cpf", "C:\\Prof\\a.cpf2", false},
      // 表 ends in the byte of a backslash; it is a character of its own, not one.
      {"C:\\\x95\x5c", "C:\\\x95\x5c\\", true},
      {"C:\\\x95\x5c", "C:\\\x95", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameProfilePath(c.a, c.b), c.same) << c.a << " | " << c.b;
  // Only the first 260 characters count.
  const std::string base(270, 'x');
  // The two paths differ at index 270, beyond the first 260 characters, and so count as the same
  // file. In the next line they differ at index 250, which is still compared.
  EXPECT_TRUE(SameProfilePath(base + "a", base + "b"));
  EXPECT_FALSE(SameProfilePath(std::string(250, 'x') + "a", std::string(250, 'x') + "b"));
}

TEST_F(WrapperTest, StateWordsInEachState) {
  // In these tests the low digit of the word is 1 for stopped, 2 for paused and 4 for playing.
  // 0x100 marks a window, 0x200 a desktop region and 0x400 a movie, and 0x1000 is added when there
  // is no engine.
  EXPECT_EQ(main_.CaptureState(), 0x1200u) << "no engine: the default desktop region";
  EXPECT_EQ(main_.MenuState(), 0x22u);

  Create();
  EXPECT_EQ(main_.Current().profName, kDefaultName);
  EXPECT_EQ(main_.CaptureState(), 0x201u) << "stopped";
  EXPECT_EQ(main_.MenuState(), 0x3u);

  EXPECT_EQ(Called([&] { return main_.PlayPause(); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.CaptureState(), 0x204u) << "playing";
  EXPECT_EQ(main_.MenuState(), 0x50u);

  EXPECT_EQ(Called([&] { return main_.PlayPause(); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.CaptureState(), 0x202u) << "paused";
  EXPECT_EQ(main_.MenuState(), 0x0u);

  // PlayPause moves between playing and paused, while StopOrPlay stops from either of them and
  // plays only from stopped. The calls therefore have to run in this order, each starting from the
  // state the last one left.
  EXPECT_EQ(Called([&] { return main_.StopOrPlay(); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.CaptureState(), 0x201u) << "paused -> stopped";
  EXPECT_EQ(Called([&] { return main_.StopOrPlay(); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.CaptureState(), 0x204u) << "stopped -> playing";
  EXPECT_EQ(Called([&] { return main_.StopOrPlay(); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.CaptureState(), 0x201u) << "playing -> stopped";

  // A pause while stopped, and commands that do not exist, do nothing but say so.
  for (int command : {3, 0, 4, -1}) {
    // Drops the notes of the transitions above, or of the last round, so that the empty list below
    // speaks for this command alone.
    TakeNotes();
    const Outcome o = Called([&] { return main_.Execute(command); });
    EXPECT_EQ(o, (Outcome{0, Error(kMsgUnexpected, nullptr, 30008)})) << command;
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_NE(o.boxes[0].find("\n[Error Code=7538]"), std::string::npos) << o.boxes[0];
    EXPECT_EQ(main_.CaptureState(), 0x201u);
    EXPECT_TRUE(TakeNotes().empty());
  }

  EXPECT_EQ(main_.ShutdownEngine(), 1);
  EXPECT_FALSE(main_.Engine());
  EXPECT_EQ(main_.CaptureState(), 0x1200u);
  EXPECT_EQ(main_.MenuState(), 0x22u);
  // Without an engine the request ends in the same error as an impossible command, with code 30008
  // and result 0.
  EXPECT_EQ(Called([&] { return main_.StopOrPlay(); }), (Outcome{0, Error(kMsgUnexpected, nullptr, 30008)}))
      << "no engine";
}

TEST_F(WrapperTest, NotificationsReachTheTargetBeforeTheCallReturns) {
  Create();
  // Nothing is pumped between a call and these checks: only a sent message can be there.
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{2, 0, 0}, {1, 0, 0}})) << "destination first, then source";
  const CapDst d = EngineDestination();
  EXPECT_EQ(d.hPreviewWnd, preview_.Get());
  EXPECT_EQ(d.nWidth, 640);
  EXPECT_EQ(d.nHeight, 480);
  EXPECT_EQ(d.nFps, 24);

  // Called without a watcher, because no box is expected here; if one came, the test would hang on
  // it instead of failing.
  ASSERT_EQ(main_.Execute(1), 1);
  std::vector<Note> notes = TakeNotes();
  ASSERT_EQ(notes, (std::vector<Note>{{0, 1, 0}}));
  EXPECT_EQ(notes[0].stateThen, 0x204u) << "the engine runs when the target hears of it";
  ASSERT_EQ(main_.Execute(3), 1);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{0, 3, 0}}));
  ASSERT_EQ(main_.Execute(2), 1);
  notes = TakeNotes();
  ASSERT_EQ(notes, (std::vector<Note>{{0, 2, 0}}));
  EXPECT_EQ(notes[0].stateThen, 0x201u);

  // A still image travels with the destination, so only the destination notification comes, even
  // for an empty path.
  ASSERT_EQ(main_.SetStillImage(""), 1);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{2, 0, 0}}));
  const CapSrc region = main_.Current().src;
  ASSERT_EQ(main_.SetSource(&region), 1);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{1, 0, 0}}));
}

TEST_F(WrapperTest, ErrorsShowOneBoxWithTheirCode) {
  UniqueWindow live(CreateWindowExA(0, "STATIC", "live", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr));
  HWND closed = CreateWindowExA(0, "STATIC", "closed", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
  // The handle value is kept after the window is destroyed, to stand for a profile that names a
  // window closed since.
  DestroyWindow(closed);
  CapSrc liveWindow{}, closedWindow{}, unknown{};
  liveWindow.nKind = 1;
  liveWindow.window.hWnd = live.Get();
  closedWindow.nKind = 1;
  closedWindow.window.hWnd = closed;
  unknown.nKind = 9;
  const CapDst dst = main_.Current().dst;

  // Without an engine.
  struct Case {
    const char* what;
    std::function<int()> call;
    int result;
    std::vector<std::string> boxes;
    // How many notifications the target must get. In this table only the accepted closed window
    // causes one; a refused call shows its box and notifies nobody.
    size_t notes;
  } cases[] = {
      {"execute", [&] { return main_.Execute(1); }, 0, Error(kMsgUnexpected, nullptr, 30008), 0},
      {"no destination", [&] { return main_.SetDestination(nullptr); }, 0, Error(kMsgUnexpected, nullptr, 30005), 0},
      {"destination refused", [&] { return main_.SetDestination(&dst); }, 1,
       Error(kMsgOutputInfoFailed, nullptr, 30012), 0},
      {"no source", [&] { return main_.SetSource(nullptr); }, 0, Error(kMsgUnexpected, nullptr, 30002), 0},
      {"unknown kind", [&] { return main_.SetSource(&unknown); }, 0, Error(kMsgDataSetFailed, nullptr, 30003), 0},
      {"source refused", [&] { return main_.SetSource(&liveWindow); }, 0, Error(kMsgDataSetFailed, nullptr, 30010),
       0},
      {"closed window accepted", [&] { return main_.SetSource(&closedWindow); }, 1, kNoBox, 1},
      // A refused destination does not stop the source from being tried.
      {"apply", [&] { return main_.ApplyCapData(CQuenbyCapData()); }, 0,
       {ErrorBoxText(kMsgOutputInfoFailed, nullptr, 30012), ErrorBoxText(kMsgDataSetFailed, nullptr, 30010)}, 0},
  };
  // The results are not uniform: a refused destination shows its box and still returns 1, while a
  // refused source returns 0. Callers cannot tell from the result alone that the destination was
  // taken.
  for (const Case& c : cases) {
    TakeNotes();
    EXPECT_EQ(Called(c.call), (Outcome{c.result, c.boxes})) << c.what;
    EXPECT_EQ(TakeNotes().size(), c.notes) << c.what;
  }
  // The table above builds its expected texts with ErrorBoxText itself, so this literal is what
  // pins the wording. Some second bytes of the characters fall in the ASCII range and so appear as
  // an escaped backslash, a G or a bracket.
  EXPECT_EQ(ErrorBoxText(kMsgUnexpected, nullptr, 30005),
            "\x97\\\x8a\xfa\x82\xb9\x82\xca\x83G\x83\x89\x81[\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd"
            "\x81\x42\n[Error Code=7535]");  // 予期せぬエラーが発生しました。
}

TEST_F(WrapperTest, SameProfilePathIsNotReadAgain) {
  Create();
  ProfileText first;
  first.name = "First";
  first.width = 320;
  first.height = 240;
  first.fps = 15;
  first.area = {0, 0, 400, 300};
  const std::string path = WriteFile("first.cpf", first.Text());
  ASSERT_EQ(Called([&] { return main_.LoadProfileFile(path.c_str()); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.Current().profName, "First");
  EXPECT_EQ(main_.Current().dst.nWidth, 320);
  EXPECT_EQ(main_.Current().dst.nFps, 15);
  EXPECT_EQ(main_.Current().src.desktop.rcArea.right, 400);
  EXPECT_EQ(main_.LastProfilePath(), path);
  EXPECT_EQ(EngineDestination().nWidth, 320);

  // The file is gone: asking for the same path again, in any letters, reads nothing.
  ASSERT_TRUE(DeleteFileA(path.c_str()));
  TakeNotes();
  // With the file deleted, any attempt to read it would fail with a box and code 30007. Success
  // without a box therefore shows that the path was recognised and the load skipped.
  for (const std::string& again : {path, Upper(path), path + "\\"}) {
    EXPECT_EQ(Called([&] { return main_.LoadProfileFile(again.c_str()); }), (Outcome{1, kNoBox})) << again;
    EXPECT_EQ(main_.Current().profName, "First");
  }
  EXPECT_TRUE(TakeNotes().empty()) << "nothing was applied";

  // Other files are read; a failure keeps the last path and the setting.
  const std::string junk = WriteFile("junk.cpf", "hello\r\n[SRCINFO]\r\nType=2\r\n");
  const std::string missing = test::TempFilePath(test::UniqueTag("missing") + ".cpf");
  struct Case {
    std::string path;
    int result;
    std::vector<std::string> boxes;
  } cases[] = {
      {junk, 0, Error(kMsgProfileReadFailed, junk.c_str(), 30006)},
      {missing, 0, Error(kMsgProfileReadFailed, missing.c_str(), 30007)},
      {"", 0, kNoBox},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Called([&] { return main_.LoadProfileFile(c.path.c_str()); }), (Outcome{c.result, c.boxes})) << c.path;
    EXPECT_EQ(main_.LastProfilePath(), path);
    EXPECT_EQ(main_.Current().profName, "First");
  }
  EXPECT_EQ(main_.LoadProfileFile(nullptr), 0);

  ProfileText second;
  second.name = "Second";
  const std::string secondPath = WriteFile("second.cpf", second.Text());
  EXPECT_EQ(Called([&] { return main_.LoadProfileFile(secondPath.c_str()); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.Current().profName, "Second");
  EXPECT_EQ(main_.LastProfilePath(), secondPath);
  // Only the last path is remembered. Loading the second file replaced it, so the first is looked
  // for again, and the failure on the deleted file proves it.
  EXPECT_EQ(Called([&] { return main_.LoadProfileFile(path.c_str()); }),
            (Outcome{0, Error(kMsgProfileReadFailed, path.c_str(), 30007)}))
      << "the first file is read again once another was loaded";
}

TEST_F(WrapperTest, ProfileIsReadAgainOnceAnotherSettingIsInForce) {
  Create();
  ProfileText profile;
  profile.name = "Third";
  const std::string path = WriteFile("third.cpf", profile.Text());
  const auto load = [&](const std::string& p) { return Called([&] { return main_.LoadProfileFile(p.c_str()); }); };
  ASSERT_EQ(load(path), (Outcome{1, kNoBox}));

  // A new still image is no other setting.
  ASSERT_EQ(main_.SetStillImage(""), 1);
  EXPECT_EQ(main_.LastProfilePath(), path);

  struct Case {
    const char* what;
    std::function<int()> change;
  } cases[] = {
      {"default", [&] { return main_.ResetToDefault(); }},
      {"record", [&] { return main_.ApplyCapData(CQuenbyCapData()); }},
      {"destination", [&] { CapDst d = main_.Current().dst; return main_.SetDestination(&d); }},
      {"source", [&] { CapSrc c = main_.Current().src; return main_.SetSource(&c); }},
      {"new engine", [&] { return main_.CreateEngine(); }},
  };
  int round = 0;
  for (const Case& c : cases) {
    // Any of these changes makes the wrapper forget the path, even when it is handed a copy of the
    // destination or source already in force.
    ASSERT_EQ(Called(c.change), (Outcome{1, kNoBox})) << c.what;
    EXPECT_TRUE(main_.LastProfilePath().empty()) << c.what;
    // Every round writes a new name, "Third 1" to "Third 5", so a setting left from the round
    // before cannot pass for a fresh read.
    profile.name = "Third " + std::to_string(++round);
    std::ofstream(path, std::ios::binary) << profile.Text();
    // The upper-case spelling counts as the same path, so the file is read because the path was
    // forgotten and not because it looks different.
    ASSERT_EQ(load(Upper(path)), (Outcome{1, kNoBox})) << c.what;
    EXPECT_EQ(main_.Current().profName, profile.name) << c.what << ": the file is read again";
  }
}

TEST_F(WrapperTest, DeletedMovieFailsWhileTheEngineKeepsItsSource) {
  Create();
  // The engine is started first, so the checks below can tell that the failed load neither stopped
  // it nor changed its source.
  ASSERT_EQ(main_.Execute(1), 1);
  const std::string movie = test::TempFilePath(test::UniqueTag("gone") + ".avi");
  ASSERT_TRUE(CopyFileA(test::TestMediaPath("wide_silent.avi").c_str(), movie.c_str(), FALSE));
  ASSERT_TRUE(DeleteFileA(movie.c_str()));
  ProfileText profile;
  profile.kind = 3;
  profile.movie = movie;
  const std::string path = WriteFile("gone.cpf", profile.Text());

  const Outcome o = Called([&] { return main_.LoadProfileFile(path.c_str()); });
  ASSERT_EQ(o, (Outcome{0, Error(kMsgFileMissing, movie.c_str(), 270007)}));
  // "<path>"ファイルが存在しません。 and the code in hexadecimal.
  EXPECT_EQ(o.boxes[0], "\"" + movie + "\"\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc"
                                     "\x82\xb9\x82\xf1\x81\x42\n[Error Code=41eb7]");
  EXPECT_EQ(EngineSource().nKind, engine::kCapKindDesktop) << "the engine keeps its source";
  EXPECT_EQ(main_.Engine().GetState(), engine::kCapStateRunning);
  EXPECT_EQ(main_.Current().src.nKind, engine::kCapKindMovie) << "the setting names the missing file";
  EXPECT_EQ(main_.Current().filePath, movie);
  // The word mixes both sides: 0x400 comes from the setting, which names the movie, and 4 from the
  // engine, which is still running on the desktop region.
  EXPECT_EQ(main_.CaptureState(), 0x404u);
  EXPECT_TRUE(main_.LastProfilePath().empty());
}

TEST_F(WrapperTest, MovieProfileLoadsPaused) {
  Create();
  ProfileText profile;
  profile.kind = 3;
  profile.width = 320;
  profile.height = 240;
  profile.movie = test::TestMediaPath("wide_silent.avi");
  const std::string path = WriteFile("movie.cpf", profile.Text());
  ASSERT_EQ(Called([&] { return main_.LoadProfileFile(path.c_str()); }), (Outcome{1, kNoBox}));
  // A movie is paused as soon as it is loaded (0x400 and 2), unlike a window or desktop region,
  // which is left stopped. One PlayPause is then enough to run it.
  EXPECT_EQ(main_.CaptureState(), 0x402u);
  EXPECT_EQ(main_.MenuState(), 0x0u);
  EXPECT_GT(main_.Engine().GetPlayLength(), 0);
  const CapSrc c = EngineSource();
  ASSERT_EQ(c.nKind, engine::kCapKindMovie);
  EXPECT_STREQ(c.movie.pszFilePath, profile.movie.c_str());
  ASSERT_EQ(main_.PlayPause(), 1);
  EXPECT_EQ(main_.CaptureState(), 0x404u);
}

TEST_F(WrapperTest, ProfileNamingAClosedWindowLoads) {
  Create();
  HWND closed = CreateWindowExA(0, "STATIC", "closed", WS_OVERLAPPEDWINDOW, 0, 0, 120, 90, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_TRUE(closed);
  DestroyWindow(closed);
  ProfileText profile;
  profile.name = "Closed";
  profile.kind = 1;
  profile.window = closed;
  const std::string path = WriteFile("closed.cpf", profile.Text());
  TakeNotes();
  ASSERT_EQ(Called([&] { return main_.LoadProfileFile(path.c_str()); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(main_.Current().profName, "Closed");
  EXPECT_EQ(main_.Current().src.nKind, engine::kCapKindWindow);
  EXPECT_EQ(main_.Current().src.window.hWnd, closed);
  EXPECT_EQ(main_.LastProfilePath(), path);
  // The closed window counts as applied: both notifications come, just as for a source that is
  // there.
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{2, 0, 0}, {1, 0, 0}}));

  // A window that is there becomes the engine's source.
  UniqueWindow live(CreateWindowExA(0, "STATIC", "live", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 90, nullptr,
                                    nullptr, nullptr, nullptr));
  profile.window = live.Get();
  const std::string livePath = WriteFile("live.cpf", profile.Text());
  ASSERT_EQ(Called([&] { return main_.LoadProfileFile(livePath.c_str()); }), (Outcome{1, kNoBox}));
  const CapSrc c = EngineSource();
  EXPECT_EQ(c.nKind, engine::kCapKindWindow);
  EXPECT_EQ(c.window.hWnd, live.Get());
  EXPECT_EQ(main_.CaptureState(), 0x101u);
}

TEST_F(WrapperTest, ClientHoldingTheCameraKeepsItsSize) {
  // The client opens the camera before the engine is created, so it already holds a frame size
  // when the profile asks for another.
  CameraClient client;
  ASSERT_TRUE(client.Start());
  Create();
  const CameraClient::Frame before = client.Next();
  ASSERT_GT(before.width, 0);
  // If the client happened to run at the profile's width of 320, the checks below would prove
  // nothing.
  ASSERT_NE(before.width, 320);
  EXPECT_EQ(main_.IsCameraInUse(), 1);

  ProfileText small;
  small.width = 320;
  small.height = 240;
  small.fps = 15;
  const std::string path = WriteFile("small.cpf", small.Text());
  ASSERT_EQ(Called([&] { return main_.LoadProfileFile(path.c_str()); }), (Outcome{1, kNoBox}));
  const CapDst sent = EngineDestination();
  EXPECT_EQ(sent.nWidth, before.width) << "the client's size is kept";
  EXPECT_EQ(sent.nHeight, before.height);
  EXPECT_EQ(sent.nFps, 15) << "only the frame rate changes";
  EXPECT_EQ(main_.Current().dst.nWidth, 320) << "the setting keeps what the profile asked for";
  EXPECT_EQ(main_.Current().dst.nHeight, 240);
  const CameraClient::Frame after = client.Next();
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);

  // Once the client has gone, the setting's own size is sent.
  client.Stop();
  EXPECT_EQ(main_.IsCameraInUse(), 0);
  // Setting an empty still image sends the destination again. With no client left the size is no
  // longer held back, and the 320 x 240 kept in the setting reaches the engine.
  ASSERT_EQ(Called([&] { return main_.SetStillImage(""); }), (Outcome{1, kNoBox}));
  EXPECT_EQ(EngineDestination().nWidth, 320);
  EXPECT_EQ(EngineDestination().nHeight, 240);
}

TEST_F(WrapperTest, MissingStillImageGivesBlackWhileStopped) {
  CameraClient client;
  ASSERT_TRUE(client.Start());
  Create();
  // Three different values, so an image with its colour channels swapped would not match.
  const std::string still = WriteStillImage(77, 2, 3);
  ASSERT_EQ(main_.SetStillImage(still.c_str()), 1);
  EXPECT_EQ(main_.StillImage(), still);
  EXPECT_STREQ(EngineDestination().szStillImagePath, still.c_str());
  EXPECT_TRUE(client.WaitForUniform(77, 2, 3)) << "the still image while stopped";

  const std::string missing = test::TempFilePath(test::UniqueTag("nostill") + ".bmp");
  // A missing image is no error: the call returns 1 without a box, and the wrapper drops the path,
  // so the image set before does not stay either.
  ASSERT_EQ(Called([&] { return main_.SetStillImage(missing.c_str()); }), (Outcome{1, kNoBox}));
  EXPECT_TRUE(main_.StillImage().empty());
  EXPECT_STREQ(EngineDestination().szStillImagePath, "");
  EXPECT_TRUE(client.WaitForUniform(0, 0, 0)) << "black while stopped";
  EXPECT_EQ(main_.CaptureState(), 0x201u);
}

TEST_F(WrapperTest, PreviewModeKeepsTheSettingAside) {
  Create();
  ASSERT_EQ(main_.Execute(1), 1);
  ASSERT_EQ(Called([&] { return main_.SetPreviewMode(true); }), (Outcome{1, kNoBox}));
  CapDst d = EngineDestination();
  EXPECT_EQ(d.bPreviewOnly, 1) << "frames go to the preview only";
  EXPECT_EQ(d.hPreviewWnd, preview_.Get());
  // Entering preview mode stops a running engine, so it has to be started again to see frames.
  // Leaving the mode below stops it once more.
  EXPECT_EQ(main_.Engine().GetState(), engine::kCapStateStopped);
  ASSERT_EQ(main_.Execute(1), 1);

  ASSERT_EQ(Called([&] { return main_.SetPreviewMode(false); }), (Outcome{1, kNoBox}));
  d = EngineDestination();
  EXPECT_EQ(d.bPreviewOnly, 0) << "the camera gets frames again";
  EXPECT_EQ(main_.Current().dst.bPreviewOnly, 0);
  EXPECT_EQ(main_.Current().profName, kDefaultName) << "the setting from before";
  EXPECT_EQ(main_.Engine().GetState(), engine::kCapStateStopped);
}

TEST_F(WrapperTest, ShutdownStopsWaitsAndDeletes) {
  Create();
  ASSERT_EQ(main_.Execute(1), 1);
  TakeNotes();
  const DWORD start = GetTickCount();
  EXPECT_EQ(main_.ShutdownEngine(), 1);
  // The time is printed for information only; no limit is checked.
  std::printf("shutdown of a running engine took %lu ms\n", GetTickCount() - start);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{{0, 2, 0}})) << "stopped first";
  EXPECT_FALSE(main_.Engine());
  EXPECT_EQ(main_.CaptureState(), 0x1200u);
  EXPECT_EQ(main_.ShutdownEngine(), 1) << "nothing left to shut down";

  // A new engine starts from the default setting.
  Create();
  // Creating over a live engine must also succeed without a box and return to the default setting.
  Create();
  EXPECT_EQ(main_.Current().profName, kDefaultName);
  EXPECT_EQ(main_.CaptureState(), 0x201u);
}

}  // namespace
}  // namespace halvik::control
