/*
 * Creates and deletes the capture engine through one handle, null while there is none.
 */
#include "control/core/quenby_eng.h"

namespace halvik::control {

CQuenbyEng::~CQuenbyEng() { Delete(); }

bool CQuenbyEng::Create() {
  if (handle_) return true;
  handle_ = Quenby_Create();
  return handle_ != nullptr;
}

bool CQuenbyEng::Delete() {
  if (!handle_) return true;
  const int deleted = Quenby_Delete(handle_);
  // Cleared even after a refusal, so the destructor does not delete again.
  handle_ = nullptr;
  return deleted != 0;
}

}  // namespace halvik::control
