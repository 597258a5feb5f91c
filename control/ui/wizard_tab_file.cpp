/*
 * Takes the path of a movie file and makes it the source of the capture record. The path can be
 * typed, dropped on the page or picked in the file dialog, and all three ways meet in the edit
 * control, which holds the only copy until ValidateNext reads it. ValidateNext changes the record
 * only after the path has passed every check.
 */
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "control/ui/wizard_pages.h"

namespace halvik::control {
namespace {

constexpr int kEdit = 3015;
constexpr int kBrowse = 3016;
constexpr UINT kMsgMovieFilter = 1008;
constexpr RECT kContent{21, 60, 637, 261};
// The row of edit and browse button: its inset from the content's sides, and the gap
// between the two.
constexpr int kRowInset = 14, kButtonGap = 9;
constexpr UINT kBrowseNormal = 2117, kBrowsePressed = 2118, kBrowseDisabled = 2117, kBrowseHover = 2119;
constexpr int kMovieFps = 30;

// True for a folder as well, since only a failed query counts as missing; the engine's check in
// ValidateNext comes after this one.
bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// "name|pattern|...||" as the file dialog wants it: NUL-separated, double NUL at the end.
std::string DialogFilter(std::string text) {
  for (char& c : text) {
    if (c == '|') c = '\0';
  }
  // Together with the terminator of c_str() this gives the double NUL even when the text has no
  // closing bars, or is empty.
  text.push_back('\0');
  return text;
}

// Converts from screen to the parent's client coordinates. Both corners go through in one call,
// which lets MapWindowPoints keep left below right in a mirrored window.
RECT WindowRectIn(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

BOOL CWizardTabFileDlg::OnInitDialog() {
  if (!CapData()) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrFileNoCapData);
    return TRUE;
  }
  if (browse_.Attach(Item(kBrowse))) browse_.SetFaces(kBrowseNormal, kBrowsePressed, kBrowseDisabled, kBrowseHover);
  OnCommandId(kBrowse, [this] { Browse(); });

  const HWND edit = Item(kEdit);
  const RECT editRect = WindowRectIn(Hwnd(), edit), buttonRect = WindowRectIn(Hwnd(), Item(kBrowse));
  const int rowWidth = (kContent.right - kContent.left) - 2 * kRowInset;
  const int rowHeight = editRect.bottom - editRect.top;
  const int x = kContent.left + kRowInset, y = kContent.top + ((kContent.bottom - kContent.top) - rowHeight) / 2;
  const int buttonWidth = buttonRect.right - buttonRect.left, buttonHeight = buttonRect.bottom - buttonRect.top;
  // The edit takes what the button leaves. The row is 616 - 28 = 588 wide, so an 80 pixel button
  // gives an edit of 499 from x = 35; the button then starts at 543 and ends at 623, 14 short of
  // the content's right side.
  const int editWidth = rowWidth - (buttonWidth + kButtonGap);
  SetWindowPos(edit, nullptr, x, y, editWidth, rowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // The button keeps its own size and is centred on the edit; a taller button gets a negative
  // offset and starts above it.
  SetWindowPos(Item(kBrowse), nullptr, x + editWidth + kButtonGap, y + (rowHeight - buttonHeight) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  DragAcceptFiles(Hwnd(), TRUE);
  if (CapData()->src.nKind == engine::kCapKindMovie) SetDlgItemTextA(Hwnd(), kEdit, CapData()->filePath.c_str());
  return TRUE;
}

bool CWizardTabFileDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (message == WM_DROPFILES) {
    const auto drop = reinterpret_cast<HDROP>(wParam);
    char path[MAX_PATH] = {};
    // Index 0 takes the first file of a drop and ignores the rest. If the query fails, the edit
    // keeps its text.
    if (DragQueryFileA(drop, 0, path, sizeof path)) SetDlgItemTextA(Hwnd(), kEdit, path);
    // Frees the memory of the drop, so it has to follow the query, whether that worked or not.
    DragFinish(drop);
    result = 0;
    return true;
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

void CWizardTabFileDlg::Browse() {
  const std::string filter = DialogFilter(LoadLibraryString(kMsgMovieFilter));
  const std::string current = DialogItemText(Hwnd(), kEdit);
  char path[MAX_PATH] = {};
  lstrcpynA(path, current.c_str(), sizeof path);
  const std::string folder = FolderPartOf(current, SystemLeadByte);
  OPENFILENAMEA open{};
  open.lStructSize = sizeof open;
  // The root window is the owner, so the whole wizard is disabled while the dialog is open, not
  // just this page.
  open.hwndOwner = GetAncestor(Hwnd(), GA_ROOT);
  open.lpstrFilter = filter.c_str();
  open.lpstrFile = path;
  open.nMaxFile = sizeof path;
  open.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  open.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
  // Cancelling returns zero and leaves the edit as it was.
  if (GetOpenFileNameA(&open)) SetDlgItemTextA(Hwnd(), kEdit, path);
}

bool CWizardTabFileDlg::ValidateNext() {
  if (!CapData()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrFileNoCapData);
    return false;
  }
  const std::string path = DialogItemText(Hwnd(), kEdit);
  if (path.empty()) {
    ShowErrorBox(kMsgNoFileSelected, nullptr, kErrFileNoPath);
    return false;
  }
  if (!PathExists(path)) {
    ShowErrorBox(kMsgFileMissing, path.c_str(), kErrFileMissing);
    return false;
  }
  engine::CapFileInfo info{};
  // Only success counts here; the details in info are not used. A missing engine gives the same
  // message as a file it cannot read.
  if (!Main().Engine() || !Main().Engine().GetFileInfo(path.c_str(), info)) {
    ShowErrorBox(kMsgNotAMovie, path.c_str(), kErrFileNotAMovie);
    return false;
  }
  CapData()->SetFileSource(path);
  CapData()->dst.nFps = kMovieFps;
  return true;
}

}  // namespace halvik::control
