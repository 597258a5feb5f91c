// Every box the control library shows goes through these three routines: texts come from
// the library's string table, the caption is the product title (string 1000), and each
// box is task-modal, so every top-level window of the calling thread is disabled until it
// is closed. Error boxes add a line with the decimal error code shown in hexadecimal.
#pragma once

#include <windows.h>

#include <string>

namespace halvik::control {

// Message ids of the library's string table used across the library.
enum MessageId : UINT {
  kMsgTitle = 1000,
  kMsgErrorCodeLine = 1001,
  kMsgNotInitialised = 1002,
  kMsgFolderMissing = 1003,
  kMsgFileMissing = 1004,
  kMsgUnexpected = 1005,
  kMsgEngineCreateFailed = 1006,
  kMsgNoFileSelected = 1007,
  kMsgInitFailed = 1009,
  kMsgCameraOperationFailed = 1011,
  kMsgToolbarCreateFailed = 1012,
  kMsgStartCapture = 1016,
  kMsgDataSetFailed = 1020,
  kMsgFolderCreateFailed = 1023,
  kMsgDefaultProfileName = 1024,
  kMsgProfileReadFailed = 1025,
  kMsgProfileWriteFailed = 1026,
  kMsgNoProfileSelected = 1027,
  kMsgConfirmQuit = 1041,
  kMsgNotAMovie = 1044,
  kMsgOutputInfoFailed = 1050,
  kMsgCameraInUse = 1051,
};

// Shows string `messageId` with the MessageBox `flags`; the MessageBox result.
int ShowMessageBox(UINT messageId, UINT flags);
// Shows string `messageId` formatted printf-style with one text argument.
int ShowFormattedMessageBox(UINT messageId, const char* argument, UINT flags);
// Shows string `messageId` (formatted with `argument` when it is not null), a line
// break and "[Error Code=%x]" filled with `errorCode`, task-modal with the
// exclamation icon (flags 0x2030).
void ShowErrorBox(UINT messageId, const char* argument, unsigned errorCode);

// The texts the boxes above show, for callers and tests that need them unshown.
std::string FormatLibraryMessage(UINT messageId, const char* argument);
std::string ErrorBoxText(UINT messageId, const char* argument, unsigned errorCode);

}  // namespace halvik::control
