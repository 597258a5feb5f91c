#include "control/core/quenby_rules.h"

#include <cstdio>

#include "control/core/error_codes.h"
#include "control/core/state_words.h"
#include "control/profile/prof_cap.h"

namespace halvik::control {
namespace {

using engine::CapDst;
using engine::CapExecInfo;
using engine::CapSrc;

// Time a stopped capture gets to wind down before its engine is deleted.
constexpr unsigned kShutdownGraceMs = 2000;

void CopyStillImagePath(CapDst& dst, const std::string& path) {
  std::snprintf(dst.szStillImagePath, sizeof dst.szStillImagePath, "%s", path.c_str());
}

}  // namespace

int CQuenbyRules::CreateEngine() {
  if (!engine_.Delete() || !engine_.Create()) {
    errors_.ReportError(kMsgEngineCreateFailed, nullptr, kErrEngineCreate);
    return 0;
  }
  if (!ResetToDefault()) {
    errors_.ReportError(kMsgEngineCreateFailed, nullptr, kErrDefaultSetting);
    return 0;
  }
  return 1;
}

int CQuenbyRules::ShutdownEngine() {
  if (Executing()) {
    Execute(kCommandStop);
    system_.WaitForWindDown(kShutdownGraceMs);
  }
  engine_.Delete();
  return 1;
}

int CQuenbyRules::ApplyCapData(const CQuenbyCapData& record) {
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

int CQuenbyRules::SetDestination(const CapDst* capDst) {
  lastProfilePath_.clear();
  return SendDestination(capDst);
}

int CQuenbyRules::SetSource(const CapSrc* capSrc) {
  lastProfilePath_.clear();
  return SendSource(capSrc);
}

int CQuenbyRules::SendDestination(const CapDst* capDst) {
  if (!capDst) {
    errors_.ReportError(kMsgUnexpected, nullptr, kErrNoDestination);
    return 0;
  }
  CapDst send = *capDst;
  current_.dst = send;
  send.hPreviewWnd = previewWnd_;
  CopyStillImagePath(send, stillImage_);
  // A client that holds the camera cannot change its resolution: keep the size it gets
  // and change only the frame rate.
  CapExecInfo camera{};
  if (engine_.Exists() && engine_.GetExecuteCapDst(camera) && camera.nWidth > 0 && camera.nHeight > 0) {
    send.nWidth = camera.nWidth;
    send.nHeight = camera.nHeight;
  }
  // A refused destination is reported, but the caller goes on to the source.
  if (!engine_.Exists() || !engine_.SetCapDst(send)) {
    errors_.ReportError(kMsgOutputInfoFailed, nullptr, kErrDestinationRefused);
  } else {
    system_.Notify(kNotifyDestinationSet, 0);
  }
  return 1;
}

int CQuenbyRules::SendSource(const CapSrc* capSrc) {
  if (!capSrc) {
    errors_.ReportError(kMsgUnexpected, nullptr, kErrNoSource);
    return 0;
  }
  // Our own copy of the source, with its movie path, so that updating `current_` cannot
  // move the text the caller's record points at.
  CapSrc source = *capSrc;
  std::string moviePath;
  if (source.nKind == engine::kCapKindMovie) {
    moviePath = source.movie.pszFilePath ? source.movie.pszFilePath : "";
    source.movie.pszFilePath = moviePath.c_str();
    if (moviePath.empty() || !system_.FileExists(moviePath.c_str())) {
      errors_.ReportError(kMsgFileMissing, moviePath.c_str(), kErrMovieMissing);
      return 0;
    }
  }
  if (!current_.CopySource(source)) {
    errors_.ReportError(kMsgDataSetFailed, nullptr, kErrSourceKind);
    return 0;
  }
  const bool accepted = engine_.Exists() && engine_.SetCapSrc(source);
  // A stored profile may name a window that has been closed since; it still loads.
  const bool closedWindow = source.nKind == engine::kCapKindWindow && !system_.WindowExists(source.window.hWnd);
  if (!accepted && !closedWindow) {
    errors_.ReportError(kMsgDataSetFailed, nullptr, kErrSourceRefused);
    return 0;
  }
  system_.Notify(kNotifySourceSet, 0);
  return 1;
}

int CQuenbyRules::Execute(int command) {
  if (!Executing()) {
    errors_.ReportError(kMsgUnexpected, nullptr, kErrNotExecuting);
    return 0;
  }
  const int state = engine_.GetState();
  const bool passed = command == kCommandRun || command == kCommandStop ||
                      (command == kCommandPause && !(state & engine::kCapStateStopped));
  if (!passed) {
    errors_.ReportError(kMsgUnexpected, nullptr, kErrNotExecuting);
    return 0;
  }
  if (!engine_.Execute(command)) {
    errors_.ReportError(kMsgCameraOperationFailed, nullptr, kErrEngineCommand);
    return 0;
  }
  system_.Notify(kNotifyExecuted, command);
  return 1;
}

int CQuenbyRules::PlayPause() {
  const int state = engine_.Exists() ? engine_.GetState() : 0;
  return Execute((state & engine::kCapStateRunning) ? kCommandPause : kCommandRun);
}

int CQuenbyRules::StopOrPlay() {
  const int state = engine_.Exists() ? engine_.GetState() : 0;
  const bool moving = state & (engine::kCapStateRunning | engine::kCapStatePaused);
  return Execute(moving ? kCommandStop : kCommandRun);
}

int CQuenbyRules::LoadProfileFile(const char* path) {
  if (!path || !*path) return 0;
  if (!lastProfilePath_.empty() && system_.SameProfilePath(path, lastProfilePath_)) return 1;
  CProfCapUser profile;
  if (!profile.Load(path)) {
    errors_.ReportError(kMsgProfileReadFailed, path, kErrProfileUnreadable);
    return 0;
  }
  CQuenbyCapData record;
  if (!profile.Read(record)) {
    errors_.ReportError(kMsgProfileReadFailed, path, kErrProfileInvalid);
    return 0;
  }
  if (!ApplyCapData(record)) return 0;
  lastProfilePath_ = path;
  return 1;
}

int CQuenbyRules::ResetToDefault() {
  if (!ApplyCapData(CQuenbyCapData())) return 0;
  current_.SetName(system_.DefaultProfileName());
  return 1;
}

int CQuenbyRules::SetStillImage(const char* path) {
  stillImage_ = path && *path && system_.FileExists(path) ? path : "";
  // The still image is no part of a profile: the file loaded last stays the one in force.
  const CapDst dst = current_.dst;
  return SendDestination(&dst);
}

int CQuenbyRules::IsCameraInUse() const {
  CapExecInfo camera{};
  return engine_.Exists() && engine_.GetExecuteCapDst(camera) ? 1 : 0;
}

int CQuenbyRules::SetPreviewMode(bool on) {
  if (Executing()) Execute(kCommandStop);
  if (on) {
    current_.CopyTo(saved_);
    CQuenbyCapData preview(current_);
    preview.dst.bPreviewOnly = 1;
    preview.dst.hPreviewWnd = previewWnd_;
    CopyStillImagePath(preview.dst, stillImage_);
    ApplyCapData(preview);
  } else {
    ApplyCapData(saved_);
  }
  if (Executing()) Execute(kCommandStop);
  return 1;
}

std::uint32_t CQuenbyRules::CaptureState() const {
  return CaptureStateWord(engine_.Exists() ? engine_.GetState() : 0, current_.src.nKind, Executing());
}

std::uint32_t CQuenbyRules::MenuState() const { return MenuStateWord(CaptureState()); }

}  // namespace halvik::control
