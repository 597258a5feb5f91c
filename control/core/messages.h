// Every box the control library shows goes through these three routines: texts come from
// the library's string table, the caption is the product title (string 1000), and each
// box is task-modal, so every top-level window of the calling thread is disabled until it
// is closed. Error boxes add a line with the decimal error code shown in hexadecimal.
// Texts reach the box as UTF-16; a text argument comes in the system code page (a path or
// a profile name as the library keeps it).
#pragma once

#include <windows.h>

#include <string>

#include "control/core/error_reporter.h"
#include "control/core/message_ids.h"

namespace halvik::control {

// Shows string `messageId` with the MessageBox `flags`; the MessageBox result.
int ShowMessageBox(UINT messageId, UINT flags);
// Shows string `messageId` formatted printf-style with one text argument.
int ShowFormattedMessageBox(UINT messageId, const char* argument, UINT flags);
// The same with an argument already in UTF-16.
int ShowFormattedMessageBox(UINT messageId, const std::wstring& argument, UINT flags);
// Shows string `messageId` (formatted with `argument` when it is not null), a line
// break and "[Error Code=%x]" filled with `errorCode`, task-modal with the
// exclamation icon (flags 0x2030).
void ShowErrorBox(UINT messageId, const char* argument, unsigned errorCode);
// The same with an argument already in UTF-16 (a path the code page cannot hold).
void ShowErrorBox(UINT messageId, const std::wstring& argument, unsigned errorCode);

// The texts the boxes above show, for callers and tests that need them unshown.
std::wstring FormatLibraryMessageW(UINT messageId, const char* argument);
std::wstring ErrorBoxTextW(UINT messageId, const char* argument, unsigned errorCode);
std::wstring ErrorBoxTextW(UINT messageId, const std::wstring& argument, unsigned errorCode);
// The same in the system code page.
std::string FormatLibraryMessage(UINT messageId, const char* argument);
std::string ErrorBoxText(UINT messageId, const char* argument, unsigned errorCode);

// The reporter of the units that take one: every report is an error box.
class CErrorBoxReporter final : public IErrorReporter {
 public:
  void ReportError(MessageId message, const char* argument, unsigned errorCode) override {
    ShowErrorBox(message, argument, errorCode);
  }
};

}  // namespace halvik::control
