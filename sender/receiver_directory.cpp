#include "sender/receiver_directory.h"

#include "transport/camera_transport.h"

namespace halvik {
namespace {
constexpr DWORD kLookIntervalMs = 1000;
}  // namespace

void CReceiverDirectory::Refresh(DWORD now, bool force) {
  const bool due = !looked_ || now - lookedAt_ > kLookIntervalMs;
  const bool lost = firstPlain_ && !IsWindow(firstPlain_);
  // Nobody to serve at all: a camera opened meanwhile is found at the next frame.
  const bool empty = !firstPlain_ && !anyReader_;
  if (!force && !due && !lost && !empty) return;
  all_.clear();
  firstPlain_ = nullptr;
  anyReader_ = false;
  for (HWND window = FindWindowExA(nullptr, nullptr, kReceiverWindowClass, nullptr); window;
       window = FindWindowExA(nullptr, window, kReceiverWindowClass, nullptr)) {
    all_.push_back(window);
    if (GetPropA(window, kSectionReaderProperty))
      anyReader_ = true;
    else if (!firstPlain_)
      firstPlain_ = window;
  }
  looked_ = true;
  lookedAt_ = now;
}

}  // namespace halvik
