/*
 * Builds an open-file dialog from a string-table filter and the current path, and reduces
 * cancelling or failure to an empty string.
 */
#include "control/ui/file_dialog.h"

#include <commdlg.h>

#include "control/core/library_module.h"
#include "control/core/path_join.h"

namespace halvik::control {

std::wstring FileDialogFilter(const std::wstring& text) {
  std::wstring filter = text;
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  // With the terminator c_str() adds, this one closes the list with two, even when the text lacks
  // a trailing '|'.
  return filter + L'\0';
}

std::wstring ChooseFileToOpen(HWND owner, UINT filterId, const std::wstring& current) {
  const std::wstring filter = FileDialogFilter(LoadLibraryText(filterId));
  const std::wstring folder = FolderPartOf(current);
  wchar_t file[MAX_PATH] = {};
  // Cuts a longer name to MAX_PATH - 1 characters, always terminated.
  lstrcpynW(file, FileNameOf(current).c_str(), MAX_PATH);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
  return GetOpenFileNameW(&dialog) ? std::wstring(file) : std::wstring();
}

}  // namespace halvik::control
