#include "control/core/quenby_main.h"

#include <cstdio>

#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/state_words.h"
#include "control/profile/prof_cap.h"

namespace halvik::control {
namespace {

using engine::CapDst;
using engine::CapExecInfo;
using engine::CapSrc;

// Error codes of the wrapper: the ten-thousands name the wrapper, the rest the place.
enum WrapperError : unsigned {
  kErrEngineCreate = 30000,
  kErrEngineCommand = 30001,
  kErrNoSource = 30002,
  kErrSourceKind = 30003,
  kErrNoDestination = 30005,
  kErrProfileInvalid = 30006,
  kErrProfileUnreadable = 30007,
  kErrNotExecuting = 30008,
  kErrDefaultSetting = 30009,
  kErrSourceRefused = 30010,
  kErrDestinationRefused = 30012,
  kErrMovieMissing = 270007,
};

// Time a stopped capture gets to wind down before its engine is deleted.
constexpr DWORD kShutdownGraceMs = 2000;
// LoadProfileFile compares at most this many characters of two paths.
constexpr int kComparedPathChars = 260;

bool FileExists(const char* path) { return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Waits without sleeping through messages other threads send to this thread's windows:
// the engine's threads and the video renderer may still talk to the preview window while
// they stop. Posted messages stay queued, so nothing of the user interface runs meanwhile.
void WaitHandlingSentMessages(DWORD ms) {
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }
}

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

CQuenbyMain::~CQuenbyMain() { ShutdownEngine(); }

int CQuenbyMain::CreateEngine() {
  if (!engine_.Delete() || !engine_.Create()) {
    ShowErrorBox(kMsgEngineCreateFailed, nullptr, kErrEngineCreate);
    return 0;
  }
  if (!ResetToDefault()) {
    ShowErrorBox(kMsgEngineCreateFailed, nullptr, kErrDefaultSetting);
    return 0;
  }
  return 1;
}

int CQuenbyMain::ShutdownEngine() {
  if (Executing()) {
    Execute(engine::kCapCommandStop);
    WaitHandlingSentMessages(kShutdownGraceMs);
  }
  engine_.Delete();
  return 1;
}

int CQuenbyMain::ApplyCapData(const CQuenbyCapData& record) {
  // The record may be one of our own (the setting kept aside by the preview mode, or the
  // current one): work from a copy so that changing `current_` cannot change it.
  const CQuenbyCapData applied(record);
  lastProfilePath_.clear();
  current_.dst = applied.dst;
  current_.CopySource(applied.src);
  current_.profName = applied.profName;
  current_.profComment = applied.profComment;
  if (!SendDestination(&applied.dst)) return 0;
  return SendSource(&applied.src);
}

int CQuenbyMain::SetDestination(const CapDst* capDst) {
  lastProfilePath_.clear();
  return SendDestination(capDst);
}

int CQuenbyMain::SetSource(const CapSrc* capSrc) {
  lastProfilePath_.clear();
  return SendSource(capSrc);
}

int CQuenbyMain::SendDestination(const CapDst* capDst) {
  if (!capDst) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrNoDestination);
    return 0;
  }
  CapDst send = *capDst;
  current_.dst = send;
  send.hPreviewWnd = previewWnd_;
  std::snprintf(send.szStillImagePath, sizeof send.szStillImagePath, "%s", stillImage_.c_str());
  // A client that holds the camera cannot change its resolution: keep the size it gets
  // and change only the frame rate.
  CapExecInfo camera{};
  if (engine_ && engine_.GetExecuteCapDst(camera) && camera.nWidth > 0 && camera.nHeight > 0) {
    send.nWidth = camera.nWidth;
    send.nHeight = camera.nHeight;
  }
  // A refused destination is reported, but the caller goes on to the source.
  if (!engine_ || !engine_.SetCapDst(send)) {
    ShowErrorBox(kMsgOutputInfoFailed, nullptr, kErrDestinationRefused);
  } else {
    Notify(kNotifyDestinationSet, 0);
  }
  return 1;
}

int CQuenbyMain::SendSource(const CapSrc* capSrc) {
  if (!capSrc) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrNoSource);
    return 0;
  }
  // Our own copy of the source, with its movie path, so that updating `current_` cannot
  // move the text the caller's record points at.
  CapSrc source = *capSrc;
  std::string moviePath;
  if (source.nKind == engine::kCapKindMovie) {
    moviePath = source.movie.pszFilePath ? source.movie.pszFilePath : "";
    source.movie.pszFilePath = moviePath.c_str();
    if (!FileExists(moviePath.c_str())) {
      ShowErrorBox(kMsgFileMissing, moviePath.c_str(), kErrMovieMissing);
      return 0;
    }
  }
  if (!current_.CopySource(source)) {
    ShowErrorBox(kMsgDataSetFailed, nullptr, kErrSourceKind);
    return 0;
  }
  const bool accepted = engine_ && engine_.SetCapSrc(source);
  // A stored profile may name a window that has been closed since; it still loads.
  const bool closedWindow = source.nKind == engine::kCapKindWindow && !IsWindow(source.window.hWnd);
  if (!accepted && !closedWindow) {
    ShowErrorBox(kMsgDataSetFailed, nullptr, kErrSourceRefused);
    return 0;
  }
  Notify(kNotifySourceSet, 0);
  return 1;
}

int CQuenbyMain::Execute(int command) {
  if (!Executing()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrNotExecuting);
    return 0;
  }
  const int state = engine_.GetState();
  const bool passed = command == engine::kCapCommandRun || command == engine::kCapCommandStop ||
                      (command == engine::kCapCommandPause && !(state & engine::kCapStateStopped));
  if (!passed) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrNotExecuting);
    return 0;
  }
  if (!engine_.Execute(command)) {
    ShowErrorBox(kMsgCameraOperationFailed, nullptr, kErrEngineCommand);
    return 0;
  }
  Notify(kNotifyExecuted, command);
  return 1;
}

int CQuenbyMain::PlayPause() {
  const int state = engine_ ? engine_.GetState() : 0;
  return Execute((state & engine::kCapStateRunning) ? engine::kCapCommandPause : engine::kCapCommandRun);
}

int CQuenbyMain::StopOrPlay() {
  const int state = engine_ ? engine_.GetState() : 0;
  const bool moving = state & (engine::kCapStateRunning | engine::kCapStatePaused);
  return Execute(moving ? engine::kCapCommandStop : engine::kCapCommandRun);
}

int CQuenbyMain::LoadProfileFile(const char* path) {
  if (!path || !*path) return 0;
  if (!lastProfilePath_.empty() && SameProfilePath(path, lastProfilePath_)) return 1;
  CProfCapUser profile;
  if (!profile.Load(path)) {
    ShowErrorBox(kMsgProfileReadFailed, path, kErrProfileUnreadable);
    return 0;
  }
  CQuenbyCapData record;
  if (!profile.Read(record)) {
    ShowErrorBox(kMsgProfileReadFailed, path, kErrProfileInvalid);
    return 0;
  }
  if (!ApplyCapData(record)) return 0;
  lastProfilePath_ = path;
  return 1;
}

int CQuenbyMain::ResetToDefault() {
  if (!ApplyCapData(CQuenbyCapData())) return 0;
  current_.SetName(LoadLibraryString(kMsgDefaultProfileName));
  return 1;
}

int CQuenbyMain::SetStillImage(const char* path) {
  stillImage_ = FileExists(path) ? path : "";
  // The still image is no part of a profile: the file loaded last stays the one in force.
  const CapDst dst = current_.dst;
  return SendDestination(&dst);
}

int CQuenbyMain::IsCameraInUse() const {
  CapExecInfo camera{};
  return engine_ && engine_.GetExecuteCapDst(camera) ? 1 : 0;
}

int CQuenbyMain::SetPreviewMode(bool on) {
  if (Executing()) Execute(engine::kCapCommandStop);
  if (on) {
    current_.CopyTo(saved_);
    CQuenbyCapData preview(current_);
    preview.dst.bPreviewOnly = 1;
    preview.dst.hPreviewWnd = previewWnd_;
    std::snprintf(preview.dst.szStillImagePath, sizeof preview.dst.szStillImagePath, "%s", stillImage_.c_str());
    ApplyCapData(preview);
  } else {
    ApplyCapData(saved_);
  }
  if (Executing()) Execute(engine::kCapCommandStop);
  return 1;
}

std::uint32_t CQuenbyMain::CaptureState() const {
  return CaptureStateWord(engine_ ? engine_.GetState() : 0, current_.src.nKind, Executing());
}

std::uint32_t CQuenbyMain::MenuState() const { return MenuStateWord(CaptureState()); }

void CQuenbyMain::Notify(WPARAM what, LPARAM detail) const {
  if (notifyWnd_) SendMessageA(notifyWnd_, notifyMsg_, what, detail);
}

}  // namespace halvik::control
