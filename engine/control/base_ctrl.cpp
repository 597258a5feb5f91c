/*
 * Runs one capture source at a time into a shared destination_: a window or the desktop through
 * worker_, or a movie through project_ and graph_. Initialize must succeed before SetCapSrc
 * accepts anything, and SetCapDst must have supplied a frame rate before a screen source is
 * accepted. SetCapSrc decides whether the request continues the current source or replaces it.
 * After that kind_ tells Execute, the state queries and the position calls which engine to
 * address.
 */
#include "engine/control/base_ctrl.h"

#include <cstring>

#include "common/trace.h"
#include "engine/core/packed_frame.h"
#include "engine/win/environment.h"
#include "engine/win/sender_handle.h"
#include "sender/sorrel.h"

namespace halvik::engine {
namespace {

constexpr std::uint32_t kMinDirectXVersion = 0x90000;  // DirectX 9.0

bool SameDestination(const CapDst& a, const CapDst& b) {
  // bPreviewOnly is compared as a truth value, so 1 and 2 count as equal.
  return a.nWidth == b.nWidth && a.nHeight == b.nHeight && a.nFps == b.nFps && a.hPreviewWnd == b.hPreviewWnd &&
         (a.bPreviewOnly == 0) == (b.bPreviewOnly == 0);
}

// The movie's picture fitted into `area` with its aspect ratio kept.
RECT FitMovie(const NativeSize& size, const RECT& area) {
  FitRect fit{area.left, area.top, area.right, area.bottom};
  const std::int32_t height = size.height < 0 ? -size.height : size.height;
  AspectFit(&fit, size.width, height);
  return RECT{fit.left, fit.top, fit.right, fit.bottom};
}

}  // namespace

CBaseCtrl::CBaseCtrl()
    : project_([](const std::string& path, MediaInfo* info) { return ProbeMediaFile(path.c_str(), info); }) {}

CBaseCtrl::~CBaseCtrl() {
  // The worker goes first: it reads the still image and holds the sender handle.
  worker_.Stop();
  graph_.TearDown();
  project_.Builder().Clear();
  destination_ = CapDst{};
  mediaInfo_ = MediaInfo{};
  movieSize_ = NativeSize{};
  moviePath_.clear();
  // COM is closed only after the worker, graph and project have let go of what they hold, since
  // COM objects must be released before it.
  if (comInitialized_) CoUninitialize();
  comInitialized_ = false;
  initialized_ = 0;
  kind_ = kCapKindNone;
}

bool CBaseCtrl::Initialize() {
  Trace("CBaseCtrl::Initialize \r\n");
  // S_FALSE, meaning COM was already initialised on this thread, also counts as success and needs
  // its own CoUninitialize.
  const HRESULT com = CoInitialize(nullptr);
  // Already initialised in another apartment: COM is usable, and not ours to undo.
  comInitialized_ = SUCCEEDED(com);
  std::uint32_t version = 0;
  // An unreadable version and one below the minimum both become 0, so the trace and the test below
  // treat them alike.
  if (FAILED(ReadDirectXVersion(&version)) || version < kMinDirectXVersion) version = 0;
  Trace("dwDxVer=0x%X\r\n", static_cast<unsigned>(version));
  if (version != 0 && CheckOperatingSystem()) {
    worker_.SetStillImage(&still_);
    initialized_ = 1;
    return true;
  }
  if (comInitialized_) CoUninitialize();
  comInitialized_ = false;
  return false;
}

// Worker and graph states share one scale here, and having no source reads as kWorkerNone.
// GetState converts the result for callers.
int CBaseCtrl::InternalState() const {
  switch (kind_) {
    case kCapKindWindow:
    case kCapKindDesktop: return worker_.State();
    case kCapKindMovie: return graph_.State();
    default: return kWorkerNone;
  }
}

int CBaseCtrl::GetState() const { return PublicState(InternalState()); }

// A stopped or paused source still counts as executing; only kWorkerNone or the lack of a source
// gives 0.
int CBaseCtrl::IsExecute() const { return kind_ != kCapKindNone && InternalState() != kWorkerNone ? 1 : 0; }

int CBaseCtrl::SetCapDst(const CapDst* d) {
  if (!d) return 0;
  // The settings offer no such rate; a worker given one would grab without a pause.
  if (d->nFps <= 0) {
    Trace("ERROR SetCapDst (nFps=%d)", d->nFps);
    return 0;
  }
  const int state = GetState();
  // The comparison has to come before destination_ is overwritten, or it would find no change.
  const bool same = SameDestination(destination_, *d);
  destination_ = *d;
  worker_.SetSendFlag(d->bPreviewOnly == 0);
  graph_.SetSendFlag(d->bPreviewOnly == 0 ? 1 : 0);
  // Forgetting the applied source makes the next SetCapSrc rebuild it. For example, going from 720
  // to 1280 wide while a movie plays means its graph, built for 720, is replaced on that call even
  // if the path is the same.
  if (state == kCapStateNone || !same) applied_ = CapSrc{};
  still_.Rebuild(&destination_);
  worker_.TakeDestination(destination_);
  return 1;
}

int CBaseCtrl::GetCapDst(CapDst* d) const {
  if (!d) return 0;
  *d = destination_;
  return 1;
}

int CBaseCtrl::GetExecuteCapDst(CapExecInfo* info) {
  if (!info) return 0;
  void* sender = worker_.SenderHandle();
  void* temporary = nullptr;
  // The worker's handle is only borrowed; one opened here is kept in temporary as well, so that
  // exactly that one is closed below.
  if (!sender) sender = temporary = OpenSender();
  if (!sender) return 0;  // the movie graph may hold the system's only sender
  CamVideoInfo camera{};
  const int result = Sorrel_GetExecuteInfo(sender, &camera);
  if (result) *info = CapExecInfo{camera.width, camera.height, camera.fps};
  if (temporary) Sorrel_UnInitialize(temporary);
  return result;
}

int CBaseCtrl::SetPreviewRect(const RECT* r) {
  switch (kind_) {
    case kCapKindWindow:
    case kCapKindDesktop: return r ? 1 : 0;  // the worker always fills the whole preview
    case kCapKindMovie: return r ? PlaceMovieWindow(*r) : 0;
    default: return 0;
  }
}

int CBaseCtrl::PlaceMovieWindow(const RECT& area) { return graph_.PlaceVideoWindow(FitMovie(movieSize_, area)); }

// Tells whether c continues the source in use. Windows are matched by handle and the desktop by
// kind, so a changed rcArea alone is still the same source. Movie paths are compared without
// regard to case against moviePath_, our own copy, because the pointer in applied_ belongs to the
// caller.
bool CBaseCtrl::SameSource(const CapSrc& c, int state) const {
  if (state == kCapStateNone || applied_.nKind != c.nKind) return false;
  switch (c.nKind) {
    case kCapKindWindow: return c.window.hWnd && c.window.hWnd == applied_.window.hWnd;
    case kCapKindDesktop: return true;
    case kCapKindMovie:
      return c.movie.pszFilePath && _stricmp(c.movie.pszFilePath, moviePath_.c_str()) == 0;
    default: return false;
  }
}

void CBaseCtrl::DropSource() {
  // The graph goes before the project, whose timeline it was built from. The worker is not stopped
  // here: SetCapSrc does that just before.
  graph_.TearDown();
  project_.Reset();
  graph_.SetDestination(destination_.nWidth, destination_.nHeight, destination_.nFps);
  kind_ = kCapKindNone;
  moviePath_.clear();
  worker_.SetSendFlag(destination_.bPreviewOnly == 0);
  graph_.SetSendFlag(destination_.bPreviewOnly == 0 ? 1 : 0);
  mediaInfo_ = MediaInfo{};
  movieSize_ = NativeSize{};
}

int CBaseCtrl::SetCapSrc(const CapSrc* c) {
  if (!initialized_) return 0;
  if (!c) {
    // Null only forgets what was applied, so the next call starts afresh even for the same source.
    // A capture in progress is left alone.
    applied_ = CapSrc{};
    return 0;
  }
  // The caller may hand back the path pointer GetCapSrc gave out, which is our own and
  // is freed when the old source goes: read from a copy.
  CapSrc source = *c;
  std::string path;
  if (source.nKind == kCapKindMovie && source.movie.pszFilePath) {
    path = source.movie.pszFilePath;
    source.movie.pszFilePath = path.c_str();
  }
  // Read before the worker is paused or stopped below: ApplyScreenSource needs the earlier state
  // to know whether to resume.
  const int state = GetState();
  const bool same = SameSource(source, state);
  // The worker is paused while its target changes; ApplyScreenSource then sets it running or
  // halted.
  if (same && worker_.State() != kWorkerNone) worker_.SetState(kWorkerPaused);
  if (!same) {
    worker_.Stop();
    DropSource();
  }
  int result = 0;
  switch (source.nKind) {
    case kCapKindWindow:
    case kCapKindDesktop: result = ApplyScreenSource(source, same, state); break;
    case kCapKindMovie: result = same ? 1 : ApplyMovieSource(source); break;
    default: break;
  }
  if (result) applied_ = *c;
  return result;
}

int CBaseCtrl::ApplyScreenSource(const CapSrc& c, bool same, int state) {
  // No destination with a rate yet: nothing to pace a capture by.
  if (destination_.nFps <= 0) {
    Trace("ERROR SetCapSrc (nFps=%d)", destination_.nFps);
    return 0;
  }
  if (c.nKind == kCapKindWindow) {
    if (!c.window.hWnd) return 0;
    worker_.Grabber().SetTarget(c.window.hWnd, &c.window.rcArea);
  } else {
    worker_.Grabber().SetTarget(GetDesktopWindow(), &c.desktop.rcArea);
  }
  // For an unchanged source the live worker is kept and has merely been given the new area.
  if (worker_.State() == kWorkerNone && !worker_.Start()) return 0;
  kind_ = c.nKind;
  // A new screen source always starts stopped; the same one keeps running. A worker that
  // has already ended (no sender could be opened) stays ended, so commands then fail.
  if (same && state == kCapStateRunning) worker_.Run();
  else worker_.Halt();
  return 1;
}

// Works in a fixed order: probe the file, build the project, build the graph from its timeline,
// then place the picture. kind_ and moviePath_ are set last, and SetCapSrc has already dropped the
// old source, so an early return leaves no source selected.
int CBaseCtrl::ApplyMovieSource(const CapSrc& c) {
  const char* path = c.movie.pszFilePath;
  if (!path) return 0;
  if (!ProbeMediaFile(path, &mediaInfo_, &movieSize_) || !mediaInfo_.hasVideo || mediaInfo_.lengthMs == 0 ||
      movieSize_.width <= 0 || movieSize_.height <= 0)
    return 0;
  const auto length = static_cast<std::uint32_t>(mediaInfo_.lengthMs);
  project_.Reset();
  // The order of these two calls gives the track numbers used below: audio is 0, video is 1.
  project_.AddTrack(kAudioTrack);
  project_.AddTrack(kVideoTrack);
  if (!project_.AddClip(1, path, length, length)) return 0;
  // The result is ignored, so sound that cannot be added does not stop the picture from being
  // built.
  if (mediaInfo_.hasAudio) project_.AddClip(0, path, length, length);
  GroupFormatRecord format;
  format.width = destination_.nWidth;
  format.height = destination_.nHeight;
  format.bits = 24;
  format.rate = destination_.nFps;
  if (!project_.Build(format) || !project_.Builder().Timeline()) return 0;
  graph_.SetDestination(destination_.nWidth, destination_.nHeight, destination_.nFps);
  if (!graph_.Build(&*project_.Builder().Timeline(), destination_.hPreviewWnd)) return 0;
  if (destination_.hPreviewWnd) {
    RECT client{};
    GetClientRect(destination_.hPreviewWnd, &client);
    PlaceMovieWindow(client);
  }
  kind_ = kCapKindMovie;
  moviePath_ = path;
  return 1;
}

int CBaseCtrl::GetCapSrc(CapSrc* c) {
  if (!c) return 0;
  // Cleared before the kind is checked, so a caller gets an empty record even when 0 is returned
  // for no source.
  std::memset(c, 0, sizeof *c);
  if (kind_ == kCapKindNone) return 0;
  c->nKind = kind_;
  switch (kind_) {
    case kCapKindWindow:
      c->window.hWnd = worker_.Grabber().Target();
      c->window.rcArea = worker_.Grabber().Area();
      break;
    case kCapKindDesktop: c->desktop.rcArea = worker_.Grabber().Area(); break;
    // Points into moviePath_, so it is valid only until the source is dropped.
    case kCapKindMovie: c->movie.pszFilePath = moviePath_.c_str(); break;
    default: break;
  }
  return 1;
}

int CBaseCtrl::Execute(int command) {
  if (kind_ == kCapKindWindow || kind_ == kCapKindDesktop) {
    switch (command) {
      case kCapCommandRun: return worker_.Run();
      case kCapCommandStop: return worker_.Halt();
      case kCapCommandPause: return worker_.Pause();
      default: return 0;
    }
  }
  if (kind_ == kCapKindMovie) {
    switch (command) {
      case kCapCommandRun: return graph_.Run();
      case kCapCommandPause: return graph_.Pause();
      case kCapCommandStop: {
        const int result = graph_.Stop();
        // Stopping rewinds, so the next run begins at the start. The caller gets the result of
        // Stop, not of the seek.
        graph_.Seek(0);
        return result;
      }
      default: return 0;
    }
  }
  return 0;
}

int CBaseCtrl::GetPlayLength() const {
  switch (kind_) {
    case kCapKindMovie: return mediaInfo_.lengthMs;
    case kCapKindWindow:
    // A live screen has no end, which -1 tells apart from the 0 of having no source.
    case kCapKindDesktop: return -1;
    default: return 0;
  }
}

int CBaseCtrl::GetPlayPos() {
  if (kind_ != kCapKindMovie) return 0;
  return static_cast<int>(graph_.Position() / kStreamUnitsPerMs);
}

int CBaseCtrl::SetPlayPos(int ms) {
  switch (kind_) {
    // Widening to 64 bits before multiplying keeps long positions from overflowing. The value is
    // read as unsigned, so -1 becomes 4294967295 ms rather than a negative position.
    case kCapKindMovie: return graph_.Seek(static_cast<LONGLONG>(static_cast<std::uint32_t>(ms)) * kStreamUnitsPerMs);
    case kCapKindWindow:
    case kCapKindDesktop: return 1;
    default: return 0;
  }
}

// Probes into locals, so asking about one file does not disturb the movie being played. An
// argument or path refused early leaves info untouched, while a failed probe leaves it zeroed.
int CBaseCtrl::GetFileInfo(const char* path, CapFileInfo* info) {
  if (!initialized_ || !path || !info) return 0;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  std::memset(info, 0, sizeof *info);
  MediaInfo media;
  NativeSize size;
  // Only a picture is required here. A video reported with length 0 passes, though
  // ApplyMovieSource would refuse it.
  if (!ProbeMediaFile(path, &media, &size) || !media.hasVideo) return 0;
  info->bVideo = 1;
  info->bAudio = media.hasAudio;
  info->nLengthMs = media.lengthMs;
  info->nWidth = size.width;
  info->nHeight = size.height;
  return 1;
}

}  // namespace halvik::engine
