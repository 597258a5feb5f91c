#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include "control/core/error_codes.h"
#include "control/core/messages.h"
#include "control/core/wide_text.h"
#include "control/ui/file_dialog.h"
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

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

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
  const int editWidth = rowWidth - (buttonWidth + kButtonGap);
  SetWindowPos(edit, nullptr, x, y, editWidth, rowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(Item(kBrowse), nullptr, x + editWidth + kButtonGap, y + (rowHeight - buttonHeight) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  DragAcceptFiles(Hwnd(), TRUE);
  if (CapData()->src.nKind == engine::kCapKindMovie) {
    SetDlgItemTextW(Hwnd(), kEdit, FromCodePage(CapData()->filePath).c_str());
  }
  return TRUE;
}

bool CWizardTabFileDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (message == WM_DROPFILES) {
    const auto drop = reinterpret_cast<HDROP>(wParam);
    wchar_t path[MAX_PATH] = {};
    if (DragQueryFileW(drop, 0, path, MAX_PATH)) SetDlgItemTextW(Hwnd(), kEdit, path);
    DragFinish(drop);
    result = 0;
    return true;
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

void CWizardTabFileDlg::Browse() {
  const std::wstring chosen = ChooseFileToOpen(GetAncestor(Hwnd(), GA_ROOT), kMsgMovieFilter, DialogItemText(Hwnd(), kEdit));
  if (!chosen.empty()) SetDlgItemTextW(Hwnd(), kEdit, chosen.c_str());
}

bool CWizardTabFileDlg::ValidateNext() {
  if (!CapData()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrFileNoCapData);
    return false;
  }
  const std::wstring typed = DialogItemText(Hwnd(), kEdit);
  if (typed.empty()) {
    ShowErrorBox(kMsgNoFileSelected, nullptr, kErrFileNoPath);
    return false;
  }
  if (!PathExists(typed)) {
    ShowErrorBox(kMsgFileMissing, typed, kErrFileMissing);
    return false;
  }
  // The profile and the engine take the path as code-page bytes; one they cannot hold
  // is refused here, before the engine is asked about it or the source changes.
  std::string path;
  if (!ToCodePageExactly(typed, path)) {
    ShowErrorBox(kMsgPathNotInCodePage, typed, kErrFilePathCodePage);
    return false;
  }
  engine::CapFileInfo info{};
  if (!Main().Engine() || !Main().Engine().GetFileInfo(path.c_str(), info)) {
    ShowErrorBox(kMsgNotAMovie, typed, kErrFileNotAMovie);
    return false;
  }
  CapData()->SetFileSource(path);
  CapData()->dst.nFps = kMovieFps;
  return true;
}

}  // namespace halvik::control
