// What the library's dialog suites share to drive its windows as a user would: waiting
// for a state, finding the wizard, a dialog by caption or a control by id, the open-file
// dialog and its name box, and a picture of a dialog once it has painted.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tests/support/screenshot.h"

namespace halvik::test {

// Polls `done` until it holds; false after `timeoutMs`.
inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

// The wizard frame: a visible window of this process with the page host and the cross.
inline constexpr int kWizardHost = 3000, kWizardCross = 3054;

inline BOOL CALLBACK FindWizardProc(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window) && GetDlgItem(window, kWizardHost) &&
      GetDlgItem(window, kWizardCross)) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

inline HWND FindWizard() {
  HWND found = nullptr;
  EnumWindows(FindWizardProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A visible dialog with this caption, waited for; null when none came.
inline HWND FindDialog(const wchar_t* caption, DWORD timeoutMs = 10000) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        found = FindWindowW(L"#32770", caption);
        return found && IsWindowVisible(found);
      },
      timeoutMs);
  return found;
}

struct FindChild {
  int id;
  HWND found = nullptr;
};

inline BOOL CALLBACK FindChildProc(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<FindChild*>(param);
  if (GetDlgCtrlID(window) != find->id) return TRUE;
  find->found = window;
  return FALSE;
}

// A control of the dialog or of one of its pages.
inline HWND Control(HWND dialog, int id) {
  FindChild find{id};
  EnumChildWindows(dialog, FindChildProc, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

inline BOOL CALLBACK FindDirtyProc(HWND window, LPARAM param) {
  if (!IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(param) = true;
  return FALSE;
}

// Saves the dialog once it and every control have painted: nothing is left to paint, and
// the dialog's thread has answered after its last paint.
inline void PictureOfDialog(const std::string& name, HWND dialog) {
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  WaitFor(
      [dialog] {
        bool dirty = GetUpdateRect(dialog, nullptr, FALSE) != FALSE;
        if (!dirty) EnumChildWindows(dialog, FindDirtyProc, reinterpret_cast<LPARAM>(&dirty));
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
        return !dirty;
      },
      10000);
  SaveScreenshot(name, dialog);
}

// The open-file dialog of this process once shown: a visible #32770 with an OK button
// that is not `besides`; null if none came.
inline HWND WaitForFileDialog(HWND besides) {
  HWND files = nullptr;
  WaitFor([&] {
    for (files = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); files;
         files = FindWindowExW(nullptr, files, L"#32770", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(files, &pid);
      if (files != besides && pid == GetCurrentProcessId() && IsWindowVisible(files) && GetDlgItem(files, IDOK)) {
        return true;
      }
    }
    return false;
  });
  return files;
}

// The file name box: a combo box (cmb13) in the explorer-style dialog, an edit (edt1) otherwise.
inline HWND FileNameBox(HWND files) {
  return GetDlgItem(files, 0x47c) ? GetDlgItem(files, 0x47c) : GetDlgItem(files, 0x480);
}

}  // namespace halvik::test
