// Finding the windows a wizard test drives from its second thread: the wizard itself (the
// one window with the page host and the cross button), the open-file dialog that a browse
// button shows, and that dialog's file name box; and waiting for a state they reach.
#pragma once

#include <windows.h>

#include <functional>

namespace halvik::test {

inline constexpr int kWizardPageHost = 3000, kWizardCross = 3054;

// Polls `done` until it holds; false after `timeoutMs`.
inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

inline BOOL CALLBACK FindWizardProc(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window) && GetDlgItem(window, kWizardPageHost) &&
      GetDlgItem(window, kWizardCross)) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

// The visible wizard of this process, or null.
inline HWND FindWizard() {
  HWND found = nullptr;
  EnumWindows(FindWizardProc, reinterpret_cast<LPARAM>(&found));
  return found;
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
