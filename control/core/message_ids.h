// The ids of the library's string table that code across the library names. Plain
// numbers, so that the platform-free units can say which text a report is to show.
#pragma once

namespace halvik::control {

enum MessageId : unsigned {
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
  // A path chosen by the user has characters the system code page lacks, so it cannot be
  // kept as the bytes the profiles and the engine take; the setting stays as it was.
  kMsgPathNotInCodePage = 1120,
};

}  // namespace halvik::control
