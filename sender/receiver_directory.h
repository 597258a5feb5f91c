// The camera receiver windows a sender knows of: every top-level window of the receiver
// class, and which of them read the shared section. Looking costs a walk over every
// top-level window, so it is refreshed about once a second, at once when it knows no
// receiver to serve by message and no reader, or when a window it served has gone.
#pragma once

#include <windows.h>

#include <vector>

namespace halvik {

class CReceiverDirectory {
 public:
  // Looks again when due (see above) or when `force`.
  void Refresh(DWORD now, bool force = false);
  // The first receiver in the system's order that does not read the section; null for none.
  HWND FirstPlain() const { return firstPlain_; }
  bool AnyReader() const { return anyReader_; }
  // Every receiver, readers included, in the system's order.
  const std::vector<HWND>& All() const { return all_; }

 private:
  std::vector<HWND> all_;
  HWND firstPlain_ = nullptr;
  bool anyReader_ = false;
  bool looked_ = false;
  DWORD lookedAt_ = 0;
};

}  // namespace halvik
