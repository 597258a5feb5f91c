#include "control/core/quenby_main.h"

#include "control/core/library_module.h"

namespace halvik::control {
namespace {

// LoadProfileFile compares at most this many characters of two paths.
constexpr int kComparedPathChars = 260;

// A path as LoadProfileFile compares it: wide characters (so that a double-byte character
// whose second byte is a backslash code is never cut), one trailing backslash removed, at
// most 260 characters.
std::wstring ComparablePath(const std::string& path) {
  std::wstring wide(path.size(), L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(),
                                    static_cast<int>(wide.size()));
  wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (!wide.empty() && wide.back() == L'\\') wide.pop_back();
  if (wide.size() > kComparedPathChars) wide.resize(kComparedPathChars);
  return wide;
}

}  // namespace

bool SameProfilePath(const std::string& a, const std::string& b) {
  const std::wstring x = ComparablePath(a);
  const std::wstring y = ComparablePath(b);
  return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), TRUE) ==
         CSTR_EQUAL;
}

bool CWrapperDesktop::FileExists(const char* path) const {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

std::string CWrapperDesktop::DefaultProfileName() const { return LoadLibraryString(kMsgDefaultProfileName); }

void CWrapperDesktop::Notify(EngineNotification what, int detail) {
  if (notifyWnd_) SendMessageA(notifyWnd_, notifyMsg_, what, detail);
}

// Waits without sleeping through messages other threads send to this thread's windows:
// the engine's threads and the video renderer may still talk to the preview window while
// they stop. Posted messages stay queued, so nothing of the user interface runs meanwhile.
void CWrapperDesktop::WaitForWindDown(unsigned ms) {
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }
}

CQuenbyMain::~CQuenbyMain() { ShutdownEngine(); }

}  // namespace halvik::control
