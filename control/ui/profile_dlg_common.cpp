/*
 * Helpers for the profile dialogs: they read text boxes, refuse unusable names or sources with a
 * message box, and move or resize child controls. The checks return false after showing their
 * message, so callers only need to stop.
 */
#include "control/ui/profile_dlg_common.h"

#include <vector>

#include "control/core/error_codes.h"
#include "control/core/messages.h"
#include "control/core/wide_text.h"

namespace halvik::ui {

bool ProfileText(HWND window, std::string& bytes) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text;
  if (length > 0) {
    // One extra unit for the terminating null, which GetWindowTextW counts in its size limit.
    std::vector<wchar_t> units(static_cast<std::size_t>(length) + 1);
    const int got = GetWindowTextW(window, units.data(), length + 1);
    text.assign(units.data(), static_cast<std::size_t>(got > 0 ? got : 0));
  }
  if (control::ToCodePageExactly(text, bytes)) return true;
  control::ShowFormattedMessageBox(kMsgProfileTextNotStorable, text, MB_ICONEXCLAMATION);
  return false;
}

bool AcceptProfileName(const std::string& name, const ProfileNameRequest& request) {
  const UINT refusal = ProfileNameRefusal(name, request);
  if (refusal == kMsgProfileNameEmpty) control::ShowMessageBox(refusal, MB_ICONEXCLAMATION);
  if (refusal == kMsgProfileNameTaken) control::ShowFormattedMessageBox(refusal, name.c_str(), MB_ICONEXCLAMATION);
  return refusal == 0;
}

namespace {
RECT ChildRect(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // SetWindowPos places a child in its parent's client coordinates, so the screen rectangle is
  // converted first, as two points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}
}  // namespace

void ChangeChild(HWND dialog, int id, ChildChange change) {
  const HWND child = GetDlgItem(dialog, id);
  if (!child) return;
  const RECT rect = ChildRect(dialog, child);
  // Example: a child at left 10, 200 wide, with x 5 and width 30 ends at left 15, 230 wide.
  SetWindowPos(child, nullptr, rect.left + change.x, rect.top + change.y, rect.right - rect.left + change.width,
               rect.bottom - rect.top + change.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreChildHorizontally(HWND dialog, int id) {
  const HWND child = GetDlgItem(dialog, id);
  if (!child) return;
  const RECT rect = ChildRect(dialog, child);
  RECT client{};
  GetClientRect(dialog, &client);
  // Example: a client width of 400 and a child width of 100 give left 150; the top stays.
  const int left = (client.right - (rect.right - rect.left)) / 2;
  SetWindowPos(child, nullptr, left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CheckProfileSource(const control::CQuenbyCapData& record) {
  // Other source kinds pass without a look at the path; for a movie, an empty path counts as
  // missing.
  if (record.src.nKind != engine::kCapKindMovie) return true;
  const std::string& path = record.filePath;
  if (!path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  control::ShowErrorBox(control::kMsgFileMissing, path.c_str(), control::kErrMovieMissing);
  return false;
}

}  // namespace halvik::ui
