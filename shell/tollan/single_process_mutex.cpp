#include "shell/tollan/single_process_mutex.h"

namespace halvik::tollan {

bool UsesGlobalNamespace(DWORD platformId, DWORD majorVersion) {
  if (platformId == VER_PLATFORM_WIN32_NT) return majorVersion >= 5;
  if (platformId == VER_PLATFORM_WIN32_WINDOWS) return majorVersion >= 9;
  return false;
}

std::string InstanceMutexName(DWORD platformId, DWORD majorVersion) {
  const std::string name = kInstanceMutexName;
  return UsesGlobalNamespace(platformId, majorVersion) ? "Global\\" + name : name;
}

}  // namespace halvik::tollan

namespace {

BOOL CALLBACK FindMarkedWindow(HWND window, LPARAM found) {
  if (!GetPropA(window, halvik::tollan::kWindowProperty)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

QS_SinglProcessMutex::~QS_SinglProcessMutex() {
  if (owned_ && mutex_) ReleaseMutex(mutex_.Get());
}

bool QS_SinglProcessMutex::Acquire(const char* name) {
  if (owned_ && mutex_) ReleaseMutex(mutex_.Get());
  owned_ = false;
  mutex_.Reset(CreateMutexA(nullptr, FALSE, name));
  if (mutex_ && GetLastError() == ERROR_ALREADY_EXISTS) mutex_.Reset();
  if (!mutex_) {
    runningWindow_ = nullptr;
    EnumWindows(FindMarkedWindow, reinterpret_cast<LPARAM>(&runningWindow_));
    if (runningWindow_) Activate(runningWindow_);
    return false;
  }
  // The name's existence is the claim (the mutex is created not owned); the flag says
  // this copy made it, so only this copy releases it at its end.
  owned_ = true;
  return true;
}

int QS_SinglProcessMutex::Activate(HWND window) {
  if (!activate_ || !window) return 1;
  ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return 1;
}
