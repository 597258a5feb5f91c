// The control pipe's security descriptor: its only access entry allows the user of
// this process's token, so other users' processes cannot open the pipe.
#pragma once

#include <windows.h>

#include <vector>

namespace halvik::pipe {

class CurrentUserSecurity {
 public:
  CurrentUserSecurity() = default;
  CurrentUserSecurity(const CurrentUserSecurity&) = delete;
  CurrentUserSecurity& operator=(const CurrentUserSecurity&) = delete;

  // Reads the token's user and builds the descriptor; false when any step fails.
  bool Build();
  SECURITY_DESCRIPTOR* Descriptor() { return &descriptor_; }

 private:
  std::vector<BYTE> tokenUser_;
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
};

// The user SID of this process's token (in an owned buffer holding a TOKEN_USER).
bool ReadTokenUser(std::vector<BYTE>* tokenUser);

}  // namespace halvik::pipe
