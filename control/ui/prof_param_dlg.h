// Dialog 2017: asks for a profile's name and comment. A name must not be empty and must
// not be taken by another profile of the given collection; when a profile is renamed,
// its own previous name stays acceptable.
#pragma once

#include <windows.h>

#include <string>

#include "control/profile/prof_cap_user_manage.h"

namespace halvik::ui {

struct ProfileNameRequest {
  std::string name;     // in: the name shown; out: the name entered
  std::string comment;  // in and out, like the name
  const control::CProfCapUserManage* collection = nullptr;
  bool rename = false;  // the shown name is the profile's own previous name
};

// IDOK with the request's name and comment replaced, or IDCANCEL.
INT_PTR ShowProfParamDialog(HWND owner, ProfileNameRequest& request);

// The name rule alone: 0 accepted, else the message that refuses `name` (1033 empty,
// 1032 taken).
UINT ProfileNameRefusal(const std::string& name, const ProfileNameRequest& request);

}  // namespace halvik::ui
