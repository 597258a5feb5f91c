// The single-instance guard of the tray application: a named mutex, and the window of
// the copy that already runs.
#pragma once

#include <windows.h>

#include <string>

#include "common/win/owners.h"

namespace halvik::tollan {

inline constexpr char kInstanceMutexName[] = "HALVIKCAM_MUTEX_WIN_APP";
inline constexpr char kWindowProperty[] = "HalvikDovo_App_WndName";

// The mutex lives in the global kernel-object namespace from Windows 2000 on (and on
// the 9x line from its version 9); older systems have no such namespace.
bool UsesGlobalNamespace(DWORD platformId, DWORD majorVersion);
std::string InstanceMutexName(DWORD platformId, DWORD majorVersion);

}  // namespace halvik::tollan

class QS_SinglProcessMutex {
 public:
  QS_SinglProcessMutex() = default;
  virtual ~QS_SinglProcessMutex();
  QS_SinglProcessMutex(const QS_SinglProcessMutex&) = delete;
  QS_SinglProcessMutex& operator=(const QS_SinglProcessMutex&) = delete;

  // Takes the name for this process. False when another copy holds it (or the mutex
  // cannot be made): the window of that copy is then remembered and handed to
  // Activate, which brings it forward only when the activate option is on.
  bool Acquire(const char* name);
  void SetActivate(bool on) { activate_ = on; }
  HWND RunningWindow() const { return runningWindow_; }
  bool Owned() const { return owned_; }

  virtual int Activate(HWND window);

 private:
  halvik::UniqueHandle mutex_;
  bool owned_ = false;
  HWND runningWindow_ = nullptr;
  bool activate_ = true;
};
