// The profile dialogs driven as a user would, through the real Merrow.dll: a dialog opened
// by an export blocks the test thread, so a second thread waits for it, fills its fields,
// presses its buttons, answers its message boxes and reads what it shows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control/tests/library_suite.h"
#include "control/tests/merrow_dll.h"
#include "control/tests/settings_file.h"
#include "control/tests/ui_words.h"
#include "tests/support/box_catcher.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using test::BoxCatcher;

// Control ids as the dialogs' templates number them, since GetDlgItem finds the controls by these
// numbers. Several ids serve more than one dialog: kList, kDelete and kRename are in the edit
// dialog and also in the open and save dialog, and kName and kComment are in the name dialog as
// well.
constexpr int kList = 3033, kNew = 3034, kDelete = 3035, kRename = 3036, kCopy = 3037, kCombo = 3039, kName = 3040,
              kComment = 3042, kSizeGrip = 3048;
// The captions are what tells the dialogs apart: FindDialog compares the whole text, so a caption
// changed in the library must be changed here too. Open and save are one export, OpenProfile, with
// 1 or 0 as its argument.
constexpr const wchar_t* kEditCaption = L"プロファイル編集";
constexpr const wchar_t* kSelectCaption = L"プロファイル選択";
constexpr const wchar_t* kNameCaption = L"プロファイル設定";
constexpr const wchar_t* kOpenCaption = L"プロファイルを開く";
constexpr const wchar_t* kSaveCaption = L"プロファイルを保存";

// The per-user folder for application data is asked of the shell each time; the last argument,
// FALSE, means that it is not created here.
std::string DataFolder() {
  char appData[MAX_PATH] = {};
  SHGetSpecialFolderPathA(GetDesktopWindow(), appData, CSIDL_APPDATA, FALSE);
  return std::string(appData) + "\\Halvik\\Tollan";
}
std::string ProfileFolder() { return DataFolder() + "\\Profile"; }

// Creates the folder with its parents first, so that WriteProfile can open files in it even on a
// fresh user profile. Only files are deleted: "." and ".." are skipped as directories, and so is a
// real subfolder, which a test that makes one must remove itself.
void EmptyProfileFolder() {
  SHCreateDirectoryExA(nullptr, ProfileFolder().c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((ProfileFolder() + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((ProfileFolder() + "\\" + found.cFileName).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::string ProfilePath(const std::string& file) { return ProfileFolder() + "\\" + file; }

// Every profile file's text, one after the other.
std::string AllProfileTexts() {
  std::string all;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((ProfileFolder() + "\\*.cpf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return all;
  do {
    all += test::ReadWholeFile(ProfilePath(found.cFileName));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return all;
}

// Writes a small but complete profile whose values the tests look for later: the name is stored as
// ProfName and again inside the comment, so "small" gets "comment of small". Binary mode keeps the
// \r\n pairs as written, and an existing file is replaced. The stream is a temporary, so the file
// is closed when the statement ends, before a dialog reads it.
void WriteProfile(const std::string& file, const std::string& name, int width = 320, int height = 240, int fps = 10) {
  std::ofstream(ProfilePath(file), std::ios::binary | std::ios::trunc)
      << "[DSTINFO]\r\nVer=1\r\nVideo_FrameRate=" << fps << "\r\nVideo_Height=" << height << "\r\nVideo_Width=" << width
      << "\r\n\r\n[ProfCapUser]\r\nProfComment=comment of " << name << "\r\nProfName=" << name
      << "\r\nVer=1\r\n\r\n[SRCINFO]\r\nType=2\r\nVer=1\r\n\r\n[SRCINFO_DESKTOP_RECT]\r\nleft=0\r\ntop=0\r\nright=800\r\nbottom=600\r\n";
}

// True for a folder as well as for a file, since both have attributes.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Within one process GetWindowTextW sends WM_GETTEXT to the window's thread, so a call from the
// driving thread is answered by the modal loop on the test thread. A text longer than 511
// characters is cut.
std::wstring WideText(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// The question and the answer of one EnumWindows run, passed through its LPARAM; `found` stays
// null when no window matches.
struct FindData {
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param) {
  auto* data = reinterpret_cast<FindData*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t text[256] = {};
  // InternalGetWindowText reads the caption without sending a message, so the search does not hang
  // on a window whose thread is busy. This matters because EnumWindows passes the windows of other
  // programs too, and they are read before the process check.
  InternalGetWindowText(window, text, 256);
  // The std::wstring makes this a comparison of the characters; two plain pointers would be
  // compared by address. A dialog that exists but is not yet visible is passed over, so a caller
  // does not work on one still being built.
  if (pid == GetCurrentProcessId() && IsWindowVisible(window) && data->caption == std::wstring(text)) {
    data->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindDialog(const wchar_t* caption) {
  FindData data{caption, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&data));
  return data.found;
}

// Polls `done` from the driving thread; the dialogs answer on the test thread meanwhile.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32 ms. The condition is tested before the clock, so one that already holds succeeds
  // without any sleep.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

// Gives null when no visible dialog with that caption shows within WaitFor's default of 20
// seconds; callers check for it.
HWND WaitForDialog(const wchar_t* caption) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindDialog(caption)) != nullptr; });
  return found;
}

// Posted, not sent: a button that opens a message box or another dialog would hold a sent click
// until that window closed, and the driving thread could not answer it. The click therefore has no
// effect yet when this returns, and the caller must wait for its result.
void Click(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
// Sent, not posted: the text must stay alive until the control has copied it, and a click posted
// afterwards then finds the new text in place.
void SetText(HWND dialog, int id, const std::wstring& text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
std::wstring Text(HWND dialog, int id) { return WideText(GetDlgItem(dialog, id)); }

int RowCount(HWND dialog) { return static_cast<int>(SendMessageA(GetDlgItem(dialog, kList), LVM_GETITEMCOUNT, 0, 0)); }

// Rows and columns count from 0; in the edit dialog the columns are name, size, frame rate and
// comment. The list writes straight into this function's buffer, which works from another thread
// because both share one address space. The zeroed buffer gives an empty text when nothing is
// written.
std::wstring Cell(HWND dialog, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(GetDlgItem(dialog, kList), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Looks the row up by its exact name, so the tests need not assume in which order the dialog lists
// the files. The result is -1 when no row has the name.
int RowOf(HWND dialog, const std::wstring& name) {
  for (int row = 0; row < RowCount(dialog); ++row) {
    if (Cell(dialog, row, 0) == name) return row;
  }
  return -1;
}

// Selects `row` alone, as a click on it does.
void SelectRow(HWND dialog, int row) {
  // stateMask names the bits a message may change and state gives their new values. The first
  // message clears selection and focus in all rows, which index -1 stands for, and the second sets
  // them in one. `row` must therefore be a real index: -1 would select the whole list.
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = 0;
  SendMessageA(GetDlgItem(dialog, kList), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(GetDlgItem(dialog, kList), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The notification a click (or double click) on a row sends to the dialog.
void NotifyRowClick(HWND dialog, int row, UINT code) {
  // The notification goes straight to the dialog as if the list had sent it; no mouse input takes
  // place and the list's own selection does not change. A test that needs the row selected as well
  // calls SelectRow first.
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = GetDlgItem(dialog, kList);
  click.hdr.idFrom = kList;
  click.hdr.code = code;
  click.iItem = row;
  SendMessageA(dialog, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click));
}

// Window rectangles come in screen coordinates; mapping both corners into the dialog's client area
// makes two measurements comparable even if the dialog has moved between them.
RECT ChildRect(HWND dialog, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Before a picture: no box left over, the dialog enabled again and repainted.
void Settle(HWND dialog) {
  // A caught box may still be closing, and its owner stays disabled until it has gone. The result
  // is ignored: after 5 seconds the work goes on in any case.
  WaitFor([&] { return !test::FindOwnTopLevel("#32770", "Pavoluna") && IsWindowEnabled(dialog); }, 5000);
  // RDW_UPDATENOW has the dialog and its children painted before the call returns, so no pending
  // paint is left to spoil the picture.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(300);  // the display server catches up; nothing is asserted on it
}

void Screenshot(const char* name, HWND dialog) {
  Settle(dialog);
  test::SaveScreenshot(name, dialog);
}

// Gives each test a newly initialised library without stored settings or profile files; the DLL
// itself stays loaded for the whole suite. Tests write their profile files first and then call
// Run, since the dialogs read the folder after that.
class ProfileDialogsTest : public test::LibrarySuite {
 protected:
  void SetUp() override {
    // All stored state goes before Initialize, so nothing the library reads at its start or later
    // comes from an earlier test.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Halvik\\Merrow");
    // This file lies in the data folder above the profile folder, where EmptyProfileFolder does
    // not reach it.
    DeleteFileA((DataFolder() + "\\CapProfDataApp.cpf").c_str());
    EmptyProfileFolder();
    owner_.Reset(test::CreateHiddenOwner());
    ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
  }
  void TearDown() override {
    // The library goes first, while the owner window it was given still exists.
    dll_.Finalize();
    owner_.Reset();
    // The condition never holds, so it is the limit of 200 that ends the pumping; messages still
    // queued after the end are handled here and not in the next test.
    test::PumpUntil(dll_, [] { return false; }, 200);
  }

  // Opens a dialog through an export on this thread while `drive` works it from another;
  // whatever the driver leaves open is cancelled so that the export always returns.
  int Run(const std::function<int()>& open, const wchar_t* caption, const std::function<void(HWND)>& drive) {
    // The thread has to start before the export is called, because the export does not return
    // while its dialog is open. It polls until the dialog shows.
    std::thread driver([&] {
      if (HWND dialog = WaitForDialog(caption)) {
        drive(dialog);
        // Also reached when an ASSERT in `drive` fails, since that leaves only the lambda; without
        // this the export would wait forever and the test with it.
        if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      } else {
        ADD_FAILURE() << "dialog did not open";
      }
    });
    // Joining before the return means that whatever `drive` stored in the test's variables is
    // complete when the test reads them.
    const int result = open();
    driver.join();
    return result;
  }

  // Runs the name dialog that `trigger` opens, with `name` and `comment` typed in; the
  // name shown at its start is given back.
  static std::wstring AnswerNameDialog(const std::function<void()>& trigger, const std::wstring& name,
                                       const std::wstring& comment, const char* screenshot = nullptr) {
    // Works from the driving thread: the trigger only posts its click, so the dialog has to be
    // waited for. The name is read before it is overwritten. OK is posted too, so the dialog may
    // still be open on return, and callers wait for the change in the list. Without a dialog the
    // text given back matches no expected name.
    trigger();
    HWND dialog = WaitForDialog(kNameCaption);
    if (!dialog) return L"(no name dialog)";
    const std::wstring shown = Text(dialog, kName);
    SetText(dialog, kName, name);
    SetText(dialog, kComment, comment);
    if (screenshot) Screenshot(screenshot, dialog);
    Click(dialog, IDOK);
    return shown;
  }

  // The window handed to Initialize; it has to live until Finalize has run.
  UniqueWindow owner_;
};

TEST_F(ProfileDialogsTest, ExportsNeedInitialisation) {
  // Undoes what SetUp did, to reach the state before initialisation.
  dll_.Finalize();
  // The plus turns each lambda into a plain function pointer. The three lambdas have three
  // different types, from which a braced list could not be made.
  for (auto call : {+[] { return dll_.SelectProfile(); }, +[] { return dll_.EditProfile(); },
                    +[] { return dll_.OpenProfile(1); }}) {
    // The catcher has to be there before the call, which blocks this thread until the box is
    // answered.
    BoxCatcher catcher("Pavoluna", IDOK);
    EXPECT_EQ(call(), 0);
    EXPECT_TRUE(catcher.Result().found);
  }
  // Initialised again so that TearDown's Finalize has its counterpart.
  ASSERT_EQ(dll_.Initialize(owner_.Get()), 1);
}

TEST_F(ProfileDialogsTest, NewProfileStartsFromTheDefaultSettingsNotTheCurrentOnes) {
  WriteProfile("current.cpf", "current", 320, 240, 10);
  // Make the small profile the setting in force first.
  Run([] { return dll_.SelectProfile(); }, kSelectCaption, [](HWND dialog) {
    // The folder holds one profile, so index 0 is that one.
    SendMessageA(GetDlgItem(dialog, kCombo), CB_SETCURSEL, 0, 0);
    Click(dialog, IDOK);
    WaitFor([&] { return !IsWindow(dialog); });
  });
  std::wstring shownName;
  const int result = Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) {
    shownName = AnswerNameDialog([&] { Click(dialog, kNew); }, L"新しい設定", L"説明", "profile-name-dialog");
    // The click on OK was only posted; the second row beside "current" shows that the new profile
    // has arrived.
    EXPECT_TRUE(WaitFor([&] { return RowCount(dialog) == 2; }));
    const int row = RowOf(dialog, L"新しい設定");
    ASSERT_GE(row, 0);
    // The defaults differ from the profile in force in all three values: 640×480 at 24 fps against
    // 320×240 at 10. A new profile made from the current settings would show the small ones here.
    EXPECT_EQ(Cell(dialog, row, 1), L"幅(640)×高さ(480)");
    EXPECT_EQ(Cell(dialog, row, 2), L"24 fps");
    EXPECT_EQ(Cell(dialog, row, 3), L"説明");
    Screenshot("profile-edit-dialog", dialog);
    Click(dialog, IDOK);
    WaitFor([&] { return !IsWindow(dialog); });
  });
  EXPECT_EQ(result, 1);
  // The name the dialog proposed before the test typed its own.
  EXPECT_EQ(shownName, L"新規プロファイル");
  // The library chooses the file name itself; it does not follow from the typed profile name.
  const std::string saved = test::ReadWholeFile(ProfilePath("CapProfData.cpf"));
  EXPECT_NE(saved.find("Video_Width=640"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Video_Height=480"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Video_FrameRate=24"), std::string::npos) << saved;
}

TEST_F(ProfileDialogsTest, RenameAcceptsTheOwnNameAndRefusesAnotherExistingOne) {
  WriteProfile("a.cpf", "alpha");
  WriteProfile("b.cpf", "beta");
  test::CaughtBox refusal;
  bool stayedOpen = false;
  Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) {
    const int row = RowOf(dialog, L"alpha");
    ASSERT_GE(row, 0);
    SelectRow(dialog, row);
    // The name is left as it is and only the comment changes, so the check for duplicates must not
    // count the profile being renamed.
    EXPECT_EQ(AnswerNameDialog([&] { Click(dialog, kRename); }, L"alpha", L"only the comment"), L"alpha");
    EXPECT_TRUE(WaitFor([&] { return Cell(dialog, row, 3) == L"only the comment"; }));

    SelectRow(dialog, row);
    Click(dialog, kRename);
    // AnswerNameDialog is not used here, since the test has to look at the name dialog after the
    // refusal and close it itself.
    HWND name = WaitForDialog(kNameCaption);
    ASSERT_TRUE(name);
    SetText(name, kName, L"beta");
    {
      // Created before the click that brings the box up, and limited to this block so that it is
      // finished before the dialog is worked further.
      BoxCatcher catcher("Pavoluna", IDOK);
      Click(name, IDOK);
      refusal = catcher.Result();
    }
    // A message box disables its owner while it is open; once the name dialog is enabled again,
    // the box has gone.
    WaitFor([&] { return IsWindowEnabled(name) != FALSE; }, 2000);
    stayedOpen = IsWindowVisible(name) != FALSE;
    // The name dialog is modal over the edit dialog and has to close before Run can cancel that
    // one.
    PostMessageA(name, WM_COMMAND, IDCANCEL, 0);
    WaitFor([&] { return !IsWindow(name); });
    EXPECT_EQ(Cell(dialog, row, 0), L"alpha");
  });
  EXPECT_TRUE(refusal.found);
  EXPECT_EQ(refusal.text, test::Acp("\"beta\"同じプロファイル名が存在します。\n別のプロファイル名を設定してください。"));
  EXPECT_TRUE(stayedOpen);
  const std::string alpha = test::ReadWholeFile(ProfilePath("a.cpf"));
  EXPECT_NE(alpha.find("ProfName=alpha"), std::string::npos) << alpha;
  EXPECT_NE(alpha.find("ProfComment=only the comment"), std::string::npos) << alpha;
}

// A rename whose file cannot be written is reported and changes nothing, in the file or
// in the list.
TEST_F(ProfileDialogsTest, RenameThatCannotBeSavedKeepsTheOldName) {
  WriteProfile("locked.cpf", "locked");
  test::CaughtBox failure;
  std::wstring nameAfter, shownAgain;
  Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) {
    // Once listed, the file's place is taken by a folder, which cannot be written as a file.
    DeleteFileA(ProfilePath("locked.cpf").c_str());
    // A folder of the same name makes opening the path for writing fail, while the row read
    // earlier stays in the list.
    CreateDirectoryA(ProfilePath("locked.cpf").c_str(), nullptr);
    SelectRow(dialog, 0);
    {
      BoxCatcher catcher("Pavoluna", IDOK);
      AnswerNameDialog([&] { Click(dialog, kRename); }, L"unlocked", L"");
      failure = catcher.Result();
    }
    Settle(dialog);
    nameAfter = Cell(dialog, 0, 0);
    // Once the file can be written, the profile still carries its old name.
    RemoveDirectoryA(ProfilePath("locked.cpf").c_str());
    SelectRow(dialog, 0);
    // The name dialog starts with the name the library holds in memory, so this shows that the
    // failed rename left no trace there, beyond what the list's cell tells.
    shownAgain = AnswerNameDialog([&] { Click(dialog, kRename); }, L"unlocked", L"");
    EXPECT_TRUE(WaitFor([&] { return Cell(dialog, 0, 0) == L"unlocked"; }));
  });
  // Needed if the driver stopped early, since EmptyProfileFolder leaves folders alone. On the
  // normal path a file stands here again and the call fails without touching it.
  RemoveDirectoryA(ProfilePath("locked.cpf").c_str());
  EXPECT_TRUE(failure.found);
  EXPECT_NE(failure.text.find(test::Acp("プロファイルの書き込みに失敗しました。")), std::string::npos) << failure.text;
  EXPECT_EQ(nameAfter, L"locked");
  EXPECT_EQ(shownAgain, L"locked");
  EXPECT_NE(test::ReadWholeFile(ProfilePath("locked.cpf")).find("ProfName=unlocked"), std::string::npos);
}

TEST_F(ProfileDialogsTest, DeletingTheSecondOfThreeRemovesOnlyItsFileAndRow) {
  WriteProfile("one.cpf", "one");
  WriteProfile("two.cpf", "two");
  WriteProfile("three.cpf", "three");
  test::CaughtBox question;
  Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) {
    ASSERT_EQ(RowCount(dialog), 3);
    // The row is looked up by name: which of the three rows holds "two" depends on the order in
    // which the dialog lists them.
    SelectRow(dialog, RowOf(dialog, L"two"));
    {
      BoxCatcher catcher("Pavoluna", IDYES);
      Click(dialog, kDelete);
      question = catcher.Result();
    }
    // The row goes some time after the question is answered, so the count is polled before the
    // names are checked.
    EXPECT_TRUE(WaitFor([&] { return RowCount(dialog) == 2; }));
    EXPECT_EQ(RowOf(dialog, L"two"), -1);
    EXPECT_GE(RowOf(dialog, L"one"), 0);
    EXPECT_GE(RowOf(dialog, L"three"), 0);
  });
  EXPECT_EQ(question.text, test::Acp("選択プロファイルを削除してもよろしいですか？\n※削除したプロファイルを戻す事はできなくなります。"));
  EXPECT_FALSE(Exists(ProfilePath("two.cpf")));
  EXPECT_TRUE(Exists(ProfilePath("one.cpf")));
  EXPECT_TRUE(Exists(ProfilePath("three.cpf")));
}

// A profile file that cannot be deleted (another program holds it open) keeps its row and
// is reported with message 1026 and code 200005; the other selected profile goes.
TEST_F(ProfileDialogsTest, DeletingAFileThatCannotBeDeletedKeepsItsRowAndSaysSo) {
  WriteProfile("one.cpf", "one");
  WriteProfile("held.cpf", "held");
  WriteProfile("three.cpf", "three");
  // Open without delete sharing: DeleteFile fails while this handle lives.
  UniqueHandle held(CreateFileA(ProfilePath("held.cpf").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  // Without the open handle the delete would succeed and the test would show nothing. Reading
  // stays shared, so the dialog can still list the held profile.
  ASSERT_TRUE(held);
  const std::string question =
      test::Acp("選択プロファイルを削除してもよろしいですか？\n※削除したプロファイルを戻す事はできなくなります。");
  test::CaughtBox failure;
  std::vector<std::wstring> rowsLeft;
  Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) {
    ASSERT_EQ(RowCount(dialog), 3);
    SelectRow(dialog, RowOf(dialog, L"held"));
    // SelectRow would clear the first selection, so the second row is added by setting its
    // selected bit alone; the focus stays on "held".
    LVITEMA item{};
    item.stateMask = item.state = LVIS_SELECTED;
    SendMessageA(GetDlgItem(dialog, kList), LVM_SETITEMSTATE, static_cast<WPARAM>(RowOf(dialog, L"three")),
                 reinterpret_cast<LPARAM>(&item));
    {
      BoxCatcher confirm("Pavoluna", IDYES);
      Click(dialog, kDelete);
      ASSERT_TRUE(confirm.Result().found);
    }
    // The question has gone before the report is looked for.
    WaitFor([&] {
      // The question and the report have the same class and caption and differ only in their text.
      // Without this wait the second catcher could take the question, still closing, for the
      // report.
      const HWND box = test::FindOwnTopLevel("#32770", "Pavoluna");
      return !box || test::StaticText(box) != question;
    });
    {
      BoxCatcher report("Pavoluna", IDOK);
      failure = report.Result();
    }
    // Three rows less the one that could be deleted; the dialog is enabled again once the report
    // has closed.
    EXPECT_TRUE(WaitFor([&] { return RowCount(dialog) == 2 && IsWindowEnabled(dialog); }));
    for (int row = 0; row < RowCount(dialog); ++row) rowsLeft.push_back(Cell(dialog, row, 0));
  });
  EXPECT_TRUE(failure.found);
  // The box prints the code in hexadecimal: 0x30d45 is 196608 + 3397 = 200005.
  EXPECT_EQ(failure.text, test::Acp("\"" + ProfilePath("held.cpf") + "\"プロファイルの書き込みに失敗しました。\n[Error Code=30d45]"));
  // Sorted so that the comparison does not depend on the order of the rows.
  std::sort(rowsLeft.begin(), rowsLeft.end());
  EXPECT_EQ(rowsLeft, (std::vector<std::wstring>{L"held", L"one"}));
  EXPECT_TRUE(Exists(ProfilePath("held.cpf")));
  EXPECT_FALSE(Exists(ProfilePath("three.cpf")));
}

// Copy makes a new profile file with every setting of the selected profile; the copy
// needs a name of its own, and the original's file stays as it was.
TEST_F(ProfileDialogsTest, CopyMakesANewProfileWithTheSelectedSettingsUnderItsOwnName) {
  WriteProfile("a.cpf", "alpha", 320, 240, 10);
  WriteProfile("b.cpf", "beta", 720, 480, 30);
  // Kept byte for byte, to be compared with the same file after the copy.
  const std::string original = test::ReadWholeFile(ProfilePath("a.cpf"));
  test::CaughtBox sameName, noSelection;
  std::wstring shownName, shownComment;
  Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) {
    SelectRow(dialog, RowOf(dialog, L"alpha"));
    Click(dialog, kCopy);
    HWND name = WaitForDialog(kNameCaption);
    ASSERT_TRUE(name);
    shownName = Text(name, kName);
    shownComment = Text(name, kComment);
    {
      BoxCatcher catcher("Pavoluna", IDOK);
      // The dialog starts with the original's name. In a rename the unchanged name is accepted; in
      // a copy it belongs to another profile and is refused.
      Click(name, IDOK);  // the original's own name is taken
      sameName = catcher.Result();
    }
    WaitFor([&] { return IsWindowEnabled(name) != FALSE; }, 2000);
    ASSERT_TRUE(IsWindowVisible(name));
    SetText(name, kName, L"alpha の複製");
    SetText(name, kComment, L"複製");
    Click(name, IDOK);
    ASSERT_TRUE(WaitFor([&] { return RowCount(dialog) == 3; }));
    const int row = RowOf(dialog, L"alpha の複製");
    ASSERT_GE(row, 0);
    // These are alpha's values; copying the wrong row would show beta's 720×480 at 30 fps.
    EXPECT_EQ(Cell(dialog, row, 1), L"幅(320)×高さ(240)");
    EXPECT_EQ(Cell(dialog, row, 2), L"10 fps");
    EXPECT_EQ(Cell(dialog, row, 3), L"複製");
    Screenshot("profile-edit-dialog-copied", dialog);

    // The mask covers the selected bit only, so a row may still have the focus; the copy must go
    // by the selection.
    LVITEMA item{};  // nothing selected
    item.stateMask = LVIS_SELECTED;
    SendMessageA(GetDlgItem(dialog, kList), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    {
      BoxCatcher catcher("Pavoluna", IDOK);
      Click(dialog, kCopy);
      noSelection = catcher.Result();
    }
    Settle(dialog);
    // The error came in place of the name dialog, and no row was added.
    EXPECT_FALSE(FindDialog(kNameCaption));
    EXPECT_EQ(RowCount(dialog), 3);
  });
  EXPECT_EQ(shownName, L"alpha");
  EXPECT_EQ(shownComment, L"comment of alpha");
  EXPECT_EQ(sameName.text, test::Acp("\"alpha\"同じプロファイル名が存在します。\n別のプロファイル名を設定してください。"));
  EXPECT_EQ(noSelection.text, test::Acp("予期せぬエラーが発生しました。\n[Error Code=30d44]"));
  EXPECT_EQ(test::ReadWholeFile(ProfilePath("a.cpf")), original);
  const std::string copy = test::ReadWholeFile(ProfilePath("CapProfData.cpf"));
  EXPECT_NE(copy.find("ProfName=" + test::Acp("alpha の複製")), std::string::npos) << copy;
  EXPECT_NE(copy.find("Video_Width=320"), std::string::npos) << copy;
  EXPECT_NE(copy.find("Video_FrameRate=10"), std::string::npos) << copy;
  // The capture rectangle appears in no column of the list, so only the file can show that the
  // settings beyond size and rate were copied.
  EXPECT_NE(copy.find("right=800"), std::string::npos) << copy;
}

TEST_F(ProfileDialogsTest, OpenRefusesANameThatMatchesNothingAndAppliesTheClickedRow) {
  WriteProfile("small.cpf", "small", 320, 240, 10);
  test::CaughtBox missing;
  bool editsDisabled = false;
  const int result = Run([] { return dll_.OpenProfile(1); }, kOpenCaption, [&](HWND dialog) {
    // In open mode both edits are disabled for the user. WM_SETTEXT still reaches a disabled edit,
    // which is how the test gets a name into it that no profile has.
    editsDisabled = !IsWindowEnabled(GetDlgItem(dialog, kName)) && !IsWindowEnabled(GetDlgItem(dialog, kComment));
    EXPECT_EQ(Text(dialog, IDOK), L"開く(&O)");
    SetText(dialog, kName, L"nothing");
    {
      BoxCatcher catcher("Pavoluna", IDOK);
      Click(dialog, IDOK);
      missing = catcher.Result();
    }
    EXPECT_TRUE(IsWindow(dialog));
    // Both are needed: the selection belongs to the list, while the dialog fills its edits on the
    // notification.
    SelectRow(dialog, RowOf(dialog, L"small"));
    NotifyRowClick(dialog, RowOf(dialog, L"small"), NM_CLICK);
    EXPECT_EQ(Text(dialog, kName), L"small");
    EXPECT_EQ(Text(dialog, kComment), L"comment of small");
    Screenshot("profile-open-dialog", dialog);
    // A double click opens the profile and closes the dialog without the button.
    NotifyRowClick(dialog, RowOf(dialog, L"small"), NM_DBLCLK);
    WaitFor([&] { return !IsWindow(dialog); });
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(editsDisabled);
  EXPECT_EQ(missing.text, test::Acp("プロファイル\"nothing\"が存在しません。"));
  // The save dialog starts with the setting in force: the opened profile.
  Run([] { return dll_.OpenProfile(0); }, kSaveCaption, [](HWND dialog) {
    // The driver only looks; Run cancels the dialog afterwards, so nothing is saved.
    EXPECT_EQ(Text(dialog, kName), L"small");
    EXPECT_EQ(Text(dialog, IDOK), L"保存(&S)");
  });
}

TEST_F(ProfileDialogsTest, SavingUnderAnExistingNameAsksAndNoKeepsTheDialogOpen) {
  WriteProfile("keep.cpf", "keep", 320, 240, 10);
  test::CaughtBox question;
  Run([] { return dll_.OpenProfile(0); }, kSaveCaption, [&](HWND dialog) {
    SetText(dialog, kName, L"keep");
    {
      BoxCatcher catcher("Pavoluna", IDNO);
      // The existing name brings up the question, which the catcher answers with No.
      Click(dialog, IDOK);
      question = catcher.Result();
    }
    WaitFor([&] { return IsWindowEnabled(dialog) != FALSE; }, 2000);
    EXPECT_TRUE(IsWindowVisible(dialog));
    SetText(dialog, kName, L"保存した設定");
    SetText(dialog, kComment, L"新しいコメント");
    Screenshot("profile-save-dialog", dialog);
    Click(dialog, IDOK);
    WaitFor([&] { return !IsWindow(dialog); });
  });
  EXPECT_EQ(question.text, test::Acp("プロファイル\"keep\"を上書きしても宜しいですか？"));
  // Still 320, so the refused overwrite did not touch the file; the settings in force would have
  // written 640.
  EXPECT_NE(test::ReadWholeFile(ProfilePath("keep.cpf")).find("Video_Width=320"), std::string::npos);
  const std::string saved = test::ReadWholeFile(ProfilePath("CapProfData.cpf"));
  // SetUp removed the stored settings, so what is saved under the new name are the defaults.
  EXPECT_NE(saved.find("Video_Width=640"), std::string::npos) << saved;
}

// A name or comment with a character the code page lacks (a check mark, in no code page
// the product meets) would be stored as another text: the box names it, the dialog stays
// open and nothing is written; the same dialog then saves a name the code page holds.
TEST_F(ProfileDialogsTest, SavingANameTheCodePageCannotHoldIsRefusedAndNothingIsWritten) {
  // Each case has one text with the check mark, once the name and once the comment, so both fields
  // are tested on their own.
  struct Case {
    const wchar_t* name;
    const wchar_t* comment;
  } const cases[] = {{L"check \u2713", L""}, {L"plain", L"comment \u2713"}};
  for (const Case& c : cases) {
    test::CaughtBox refusal;
    Run([] { return dll_.OpenProfile(0); }, kSaveCaption, [&](HWND dialog) {
      SetText(dialog, kName, c.name);
      SetText(dialog, kComment, c.comment);
      {
        BoxCatcher catcher("Pavoluna", IDOK);
        Click(dialog, IDOK);
        refusal = catcher.Result();
      }
      WaitFor([&] { return IsWindowEnabled(dialog) != FALSE; }, 2000);
      EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open for another name";
      // The same dialog goes on after the refusal, now with texts the code page holds.
      SetText(dialog, kName, L"stored");
      SetText(dialog, kComment, L"");
      Click(dialog, IDOK);
      WaitFor([&] { return !IsWindow(dialog); });
    });
    // The box quotes the offending text: the comment when the case has one, otherwise the name.
    // The search below with position 0 succeeds only if the message begins with it.
    const std::wstring shown = std::wstring(L"\"") + (c.comment[0] ? c.comment : c.name) + L"\"\n";
    EXPECT_EQ(refusal.wideText.rfind(shown, 0), 0u) << test::Utf8(refusal.wideText);
    EXPECT_NE(refusal.wideText.find(L"文字コードで表せない"), std::wstring::npos) << test::Utf8(refusal.wideText);
    // All files are searched, since the library picks the file name. "check" occurs only in the
    // refused name, and "comment ?" is what the refused comment would become if the check mark
    // were replaced by a question mark.
    const std::string stored = AllProfileTexts();
    EXPECT_EQ(stored.find("check"), std::string::npos) << "nothing of the refused name was written";
    EXPECT_EQ(stored.find("comment ?"), std::string::npos);
    EXPECT_NE(stored.find("ProfName=stored"), std::string::npos) << stored;
    // Otherwise "stored" would exist already in the second case, and saving it would bring up the
    // question about overwriting.
    EmptyProfileFolder();
  }
}

TEST_F(ProfileDialogsTest, SelectPreselectsTheProfileLoadedLastAndNothingSelectedIsRefused) {
  WriteProfile("first.cpf", "first");
  WriteProfile("second.cpf", "second", 640, 480, 30);
  test::CaughtBox refusal;
  Run([] { return dll_.SelectProfile(); }, kSelectCaption, [&](HWND dialog) {
    // No profile has been loaded since SetUp, so the box starts without a selection, and OK in
    // that state has to be refused.
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kCombo), CB_GETCURSEL, 0, 0), CB_ERR);
    {
      BoxCatcher catcher("Pavoluna", IDOK);
      Click(dialog, IDOK);
      refusal = catcher.Result();
    }
    EXPECT_TRUE(IsWindow(dialog));
    // Starting at -1 searches the list from its top; the index found is used because the order of
    // the entries is not assumed.
    const auto item = SendMessageW(GetDlgItem(dialog, kCombo), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(L"second"));
    SendMessageA(GetDlgItem(dialog, kCombo), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    Screenshot("profile-select-dialog", dialog);
    Click(dialog, IDOK);
    WaitFor([&] { return !IsWindow(dialog); });
  });
  EXPECT_EQ(refusal.text, test::Acp("プロファイルが選択されていません。\n[Error Code=29811]"));
  std::wstring preselected;
  // The combo box's own text is the entry selected in it, read here before Run cancels the dialog.
  Run([] { return dll_.SelectProfile(); }, kSelectCaption, [&](HWND dialog) { preselected = Text(dialog, kCombo); });
  EXPECT_EQ(preselected, L"second");
  // Deleting the profile loaded last leaves nothing preselected.
  DeleteFileA(ProfilePath("second.cpf").c_str());
  // Starts at 0, a valid index, so that CB_ERR can come only from the dialog and not from a driver
  // that did not run.
  LRESULT selection = 0;
  Run([] { return dll_.SelectProfile(); }, kSelectCaption,
      [&](HWND dialog) { selection = SendMessageA(GetDlgItem(dialog, kCombo), CB_GETCURSEL, 0, 0); });
  EXPECT_EQ(selection, CB_ERR);
}

TEST_F(ProfileDialogsTest, CorruptForeignAndOversizedFilesAreListedAsNothing) {
  WriteProfile("good.cpf", "good");
  // Kept out by its extension as well as by its content.
  std::ofstream(ProfilePath("notes.txt")) << "just some notes\r\n";
  // The length is given because the text starts with a zero byte, at which a plain literal would
  // end: 3 odd bytes, 8 for "[DSTINFO", 2 for the line break and 7 for "Video_W" make 20.
  std::ofstream(ProfilePath("broken.cpf"), std::ios::binary) << std::string("\x00\xff\x13[DSTINFO\r\nVideo_W", 20);
  std::ofstream(ProfilePath("empty.cpf"));
  // A profile that goes on far longer than any profile can: refused unread.
  WriteProfile("huge.cpf", "huge");
  // Appended to a valid profile, so it is the size, 262144 bytes more, that has to keep the file
  // out of the lists.
  std::ofstream(ProfilePath("huge.cpf"), std::ios::binary | std::ios::app) << std::string(256 * 1024, ';') << "\r\n";
  // Started at -1, which no count can be, so a dialog that did not open cannot pass for an empty
  // list.
  int rows = -1, items = -1;
  Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) { rows = RowCount(dialog); });
  Run([] { return dll_.SelectProfile(); }, kSelectCaption,
      [&](HWND dialog) { items = static_cast<int>(SendMessageA(GetDlgItem(dialog, kCombo), CB_GETCOUNT, 0, 0)); });
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(items, 1);
}

// The toolbar's open and save items show the dialog in their mode; the toolbar is
// disabled while it is open and comes back when it is closed.
TEST_F(ProfileDialogsTest, ToolbarItemsOpenTheDialogInTheirMode) {
  const HWND toolbar = test::FindToolbar();
  ASSERT_TRUE(toolbar);
  for (const auto& [command, caption] : {std::pair{3051, kOpenCaption}, std::pair{3052, kSaveCaption}}) {
    bool toolbarDisabled = false;
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const int id = command;
    // The message is sent from the test thread and returns only when the modal dialog has closed,
    // so it stands in for an export in Run.
    Run([&] { return static_cast<int>(SendMessageA(toolbar, WM_COMMAND, static_cast<WPARAM>(id), 0)); }, caption,
        [&](HWND) { toolbarDisabled = !IsWindowEnabled(toolbar); });
    EXPECT_TRUE(toolbarDisabled) << command;
    // Run has returned and the dialog is closed, so the toolbar must accept input again.
    EXPECT_TRUE(IsWindowEnabled(toolbar)) << command;
  }
}

TEST_F(ProfileDialogsTest, ResizingMovesAndGrowsTheControlsByTheirRules) {
  // How far each edge of a control moves when the dialog grows. Equal values for left and right
  // move the control sideways; a larger one for right widens it.
  struct Expect {
    int id;
    int dLeft, dTop, dRight, dBottom;
  };
  const int dx = 120, dy = 80;
  // With 120 more in width and 80 in height, the list grows both ways, the name and comment edits
  // move down and widen, the buttons at the side move right, and IDCANCEL and the size grip follow
  // the corner.
  const std::vector<Expect> rules = {
      {kList, 0, 0, dx, dy},        {kName, 0, dy, dx, dy},      {kComment, 0, dy, dx, dy},
      {3041, 0, dy, 0, dy},         {3043, 0, dy, 0, dy},        {kDelete, dx, 0, dx, 0},
      {kRename, dx, 0, dx, 0},      {IDOK, 0, dy, 0, dy},        {IDCANCEL, dx, dy, dx, dy},
      {kSizeGrip, dx, dy, dx, dy},
  };
  Run([] { return dll_.OpenProfile(0); }, kSaveCaption, [&](HWND dialog) {
    std::vector<RECT> before;
    for (const auto& rule : rules) before.push_back(ChildRect(dialog, rule.id));
    RECT window{};
    GetWindowRect(dialog, &window);
    // The call returns after the dialog's thread has handled the new size, so the controls can be
    // measured at once.
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const RECT after = ChildRect(dialog, rules[i].id);
      EXPECT_EQ(after.left - before[i].left, rules[i].dLeft) << rules[i].id;
      EXPECT_EQ(after.top - before[i].top, rules[i].dTop) << rules[i].id;
      EXPECT_EQ(after.right - before[i].right, rules[i].dRight) << rules[i].id;
      EXPECT_EQ(after.bottom - before[i].bottom, rules[i].dBottom) << rules[i].id;
    }
    Screenshot("profile-save-dialog-resized", dialog);
    // Smaller than the template is refused.
    SetWindowPos(dialog, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    RECT shrunk{};
    GetWindowRect(dialog, &shrunk);
    // 50 was asked for, but the width goes back to the one the dialog opened with.
    EXPECT_EQ(shrunk.right - shrunk.left, window.right - window.left);
  });
  Run([] { return dll_.EditProfile(); }, kEditCaption, [&](HWND dialog) {
    // Measured before the resize, as the base for the differences below.
    const RECT list = ChildRect(dialog, kList);
    const RECT close = ChildRect(dialog, IDOK);
    const RECT create = ChildRect(dialog, kNew);
    RECT window{};
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER);
    const RECT grownList = ChildRect(dialog, kList);
    const RECT movedClose = ChildRect(dialog, IDOK);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(grownList.right - list.right, dx);
    EXPECT_EQ(grownList.bottom - list.bottom, dy);
    EXPECT_EQ(ChildRect(dialog, kNew).left - create.left, dx);
    EXPECT_EQ(movedClose.top - close.top, dy);
    // IDOK stays centred here, whereas in the save dialog it keeps its left edge: in a client area
    // 600 wide, a button 100 wide starts at 250.
    EXPECT_EQ(movedClose.left, (client.right - (movedClose.right - movedClose.left)) / 2);
  });
}

}  // namespace
}  // namespace halvik
