// Catches the message boxes a test provokes. A box blocks the thread that opens it, so the
// catcher watches from a thread of its own: it waits for a top-level dialog of this
// process with the given caption, records its text and whether the process's other
// top-level windows were disabled while it was open, and presses one of its buttons.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

namespace halvik::test {

struct CaughtBox {
  bool found = false;
  std::string caption;
  std::string text;           // the message as shown (static control text), in the code page
  std::wstring wideText;      // the same as the box holds it, UTF-16
  bool taskModal = false;     // every other visible top-level window of the process was disabled
  int otherWindows = 0;       // how many other visible top-level windows of the process were seen
};

class BoxCatcher {
 public:
  // Starts watching for a box with `caption`; `button` (IDOK, IDYES, IDNO, ...) is pressed.
  // With a screenshot name, the desktop is saved as a picture while the box is open.
  BoxCatcher(std::string caption, int button, DWORD timeoutMs = 20000, std::string screenshot = {});
  ~BoxCatcher();
  BoxCatcher(const BoxCatcher&) = delete;
  BoxCatcher& operator=(const BoxCatcher&) = delete;

  // Waits for the watching thread and gives what it saw.
  CaughtBox Result();

 private:
  void Watch();

  std::string caption_;
  int button_;
  DWORD timeoutMs_;
  std::string screenshot_;
  CaughtBox box_;
  std::thread thread_;
};

// The first visible top-level window of this process whose class and caption match.
HWND FindOwnTopLevel(const char* className, const char* caption);
// Text of every static control inside `dialog`, joined by nothing (a box has one).
std::string StaticText(HWND dialog);
std::wstring StaticTextW(HWND dialog);
// The text a window holds, read without sending it a message (its thread may be busy).
std::wstring HeldTextW(HWND window);

}  // namespace halvik::test
