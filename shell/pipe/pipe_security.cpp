/*
 * Builds a security descriptor around the user of the current process's token. The user's SID is
 * read into one buffer and a one-entry access list is built in another; the descriptor only points
 * into both, so they must stay in place while it is used.
 */
#include "shell/pipe/pipe_security.h"

#include "common/win/owners.h"

namespace halvik::pipe {

bool ReadTokenUser(std::vector<BYTE>* tokenUser) {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) return false;
  DWORD size = 0;
  // Asks only for the size: this call is expected to fail, so the size is checked instead of the
  // result.
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size < sizeof(TOKEN_USER)) return false;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return false;
  *tokenUser = std::move(buffer);
  return true;
}

bool CurrentUserSecurity::Build() {
  if (!ReadTokenUser(&tokenUser_)) return false;
  PSID user = reinterpret_cast<TOKEN_USER*>(tokenUser_.data())->User.Sid;
  if (!IsValidSid(user)) return false;

  // ACCESS_ALLOWED_ACE already counts the SID's first DWORD, hence the subtraction: a 28-byte SID
  // needs 8 + 12 - 4 + 28 = 44 bytes.
  const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(user);
  acl_.assign(aclSize, 0);
  auto* acl = reinterpret_cast<ACL*>(acl_.data());
  if (!InitializeAcl(acl, aclSize, ACL_REVISION)) return false;
  if (!AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, user)) return false;

  if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION)) return false;
  if (!SetSecurityDescriptorOwner(&descriptor_, user, FALSE)) return false;
  // A protected list: nothing is inherited that could widen it.
  if (!SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE)) return false;
  return SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED) != FALSE;
}

}  // namespace halvik::pipe
