// What the four profile dialogs share: their control and message ids, reading a control's
// text, and the checks that refuse a name or a profile with a message box.
#pragma once

#include <windows.h>

#include <string>

#include "control/profile/cap_data.h"
#include "control/ui/prof_param_dlg.h"

namespace halvik::ui {

enum ProfileControlId : int {
  kProfileList = 3033,
  kProfileNew = 3034,
  kProfileDelete = 3035,
  kProfileRename = 3036,
  kProfileCopy = 3037,
  kProfileCombo = 3039,
  kProfileNameEdit = 3040,
  kProfileNameLabel = 3041,
  kProfileCommentEdit = 3042,
  kProfileCommentLabel = 3043,
  kProfileSizeGrip = 3048,
};

enum ProfileMessageId : UINT {
  kMsgResolutionCell = 1021,
  kMsgFpsCell = 1022,
  kMsgNoProfileChosen = 1027,
  kMsgColumnName = 1028,
  kMsgConfirmDelete = 1030,
  kMsgNewProfileName = 1031,
  kMsgProfileNameTaken = 1032,
  kMsgProfileNameEmpty = 1033,
  kMsgProfileRegisterFailed = 1034,
  kMsgOpenCaption = 1035,
  kMsgSaveCaption = 1036,
  kMsgOpenButton = 1037,
  kMsgSaveButton = 1038,
  kMsgConfirmOverwrite = 1039,
  kMsgProfileMissing = 1040,
  kMsgColumnComment = 1045,
  kMsgColumnResolution = 1047,
  kMsgColumnFps = 1049,
  kMsgProfileTextNotStorable = 1121,
};

// The text of a name or comment box as the system code page's bytes, which profiles keep.
// False, after a box that names the text, when the code page cannot hold one of its
// characters: a '?' in its place would store another name than the one typed.
bool ProfileText(HWND window, std::string& bytes);

// Applies the name rule to `name`; shows the refusing message (exclamation icon) and
// gives false when it is refused.
bool AcceptProfileName(const std::string& name, const ProfileNameRequest& request);

// How a child follows a size change of its dialog: moved by (x, y), grown by (width, height).
struct ChildChange {
  int x, y, width, height;
};
void ChangeChild(HWND dialog, int id, ChildChange change);
// Centres a child horizontally in the dialog's client area.
void CentreChildHorizontally(HWND dialog, int id);

// A movie source whose file is missing is refused with message 1004 and the path.
bool CheckProfileSource(const control::CQuenbyCapData& record);

}  // namespace halvik::ui
