// The capture engine's records and codes: what the control library hands the engine
// (destination, source), what it gets back (movie probe, the camera's live format), the
// public capture states and the run/stop/pause commands. The records cross the engine's
// exported interface by pointer and are copied in and out, so their layout is fixed:
// 32-bit fields in this order, strings ANSI in the system code page.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
// The native build of the platform-free units has no Windows headers; these stand-ins
// keep the records' layout identical to the Windows one of the same pointer size.
struct HWND__;
using HWND = HWND__*;
struct RECT {
  std::int32_t left, top, right, bottom;
};
#endif

namespace halvik::engine {

inline constexpr int kStillImagePathSize = 260;

// The destination: what the engine produces and where it shows it.
struct CapDst {
  std::int32_t nWidth;        // width of the frames sent, pixels
  std::int32_t nHeight;       // height of the frames sent, pixels
  std::int32_t nFps;          // frames per second, a whole number
  HWND hPreviewWnd;           // the engine draws what it sends here; may be null
  std::int32_t bPreviewOnly;  // nonzero: shown in the preview, never handed to the sender
  char szStillImagePath[kStillImagePathSize];  // BMP sent while stopped or paused; empty: black
};

// Source kinds of CapSrc::nKind (0 is "none" inside the engine).
enum CapKind : std::int32_t {
  kCapKindNone = 0,
  kCapKindWindow = 1,
  kCapKindDesktop = 2,
  kCapKindMovie = 3,
};

// The source: a kind followed by the fields of that kind, which share storage.
struct CapSrc {
  std::int32_t nKind;
  union {
    // A window; rcArea is relative to its top-left corner, frame and title bar included.
    // An empty area (left >= right or top >= bottom) means the whole window.
    struct {
      HWND hWnd;
      RECT rcArea;
    } window;
    // An area in desktop-window coordinates; empty means the whole desktop window.
    struct {
      RECT rcArea;
    } desktop;
    // A movie file; the pointer stays the caller's.
    struct {
      const char* pszFilePath;
    } movie;
  };
};

// Result of probing a movie file.
struct CapFileInfo {
  std::int32_t bVideo;     // 1 on success
  std::int32_t bAudio;     // 1 when the file has a sound stream
  std::int32_t nLengthMs;  // length of the longest stream, truncated
  std::int32_t nWidth;     // native size of the video stream
  std::int32_t nHeight;
};

// The format the virtual camera is delivering to its client at this moment.
struct CapExecInfo {
  std::int32_t nWidth;
  std::int32_t nHeight;
  std::int32_t nFps;
};

// The layout other modules were built against; checked here for both pointer widths.
static_assert(sizeof(CapDst) == (sizeof(void*) == 8 ? 288 : 280), "CapDst layout");
static_assert(sizeof(CapSrc) == (sizeof(void*) == 8 ? 32 : 24), "CapSrc layout");
static_assert(sizeof(CapFileInfo) == 20 && sizeof(CapExecInfo) == 12, "result records layout");

// Public capture states; callers test them bit by bit.
enum CapState : std::int32_t {
  kCapStateNone = 0,
  kCapStateStopped = 1,
  kCapStatePaused = 2,
  kCapStateRunning = 4,
};

// Commands of the engine's execute call.
enum CapCommand : std::int32_t {
  kCapCommandRun = 1,
  kCapCommandStop = 2,
  kCapCommandPause = 3,
};

// The worker's and the movie graph's own states, which differ from the public ones.
enum WorkerState : std::int32_t {
  kWorkerNone = 0,
  kWorkerStopped = 1,
  kWorkerRunning = 2,
  kWorkerPaused = 3,
};

// Public state of a worker or graph state: stopped stays 1, running is 4, paused is 2.
constexpr std::int32_t PublicState(std::int32_t workerState) {
  switch (workerState) {
    case kWorkerStopped: return kCapStateStopped;
    case kWorkerRunning: return kCapStateRunning;
    case kWorkerPaused: return kCapStatePaused;
    default: return kCapStateNone;
  }
}

// DirectShow stream times are 100-ns units; play positions and lengths whole milliseconds.
inline constexpr std::int64_t kStreamUnitsPerMs = 10000;

}  // namespace halvik::engine
