// The receiving end of the transport, one per camera pin: a thread of its own with a
// hidden window of the receiver class, to which the sender sends formats and frames with
// WM_COPYDATA, and the three frame slots the pin takes its pictures from. Everything
// here runs inside the client application's process, so nothing another process sends
// may crash or stall it, and nothing may hold the application's threads for long.
#pragma once

#include <windows.h>

#include <atomic>

#include "camera/core/buffer_list.h"
#include "camera/core/frame_copy.h"
#include "camera/core/section_sample.h"
#include "common/win/owners.h"
#include "transport/camera_transport.h"
#include "transport/section_view.h"

namespace halvik::camera {

// Module whose bitmap 102 is the no-signal tile: the filter module records itself when
// loaded; without it the module named Pellam.ax is used.
void SetResourceModule(HINSTANCE module);
HINSTANCE ResourceModule();

// Frames larger than this are refused unstored: far beyond any picture the camera
// shows, and a bound on what another process can make the client allocate.
inline constexpr DWORD kMaxFramePayload = 32u << 20;

class CVideoData {
 public:
  CVideoData();
  virtual ~CVideoData();
  CVideoData(const CVideoData&) = delete;
  CVideoData& operator=(const CVideoData&) = delete;

  // Starts the receiver thread unless one is running, and waits about 100 ms for its
  // window. Called by the pin for each sample while the receiver is not started.
  void Init();
  bool Started() const { return m_hWnd.load() != nullptr; }
  HWND Window() const { return m_hWnd.load(); }
  // Reads the registry format into m_infoDst; 1 when the settings key was opened.
  int UpdateRegInfo();
  // Stops the receiver thread, forcibly after `timeoutMs`.
  void EndThread(DWORD timeoutMs);

  // Fills a sample of the pin's current shape: the newest complete frame of the shared
  // section, else the frame the slot rule picks among those received by WM_COPYDATA
  // (under the receiver's lock). The output format follows the shape. 1 when a frame
  // was copied. `shown`, when given, receives the section frame's number and its
  // producer's counter time (both 0 for a frame that came by message). Called by the
  // pin's streaming thread only.
  int FillSample(BYTE* data, std::size_t length, std::int32_t width, std::int32_t height, std::int32_t bit,
                 ReadResult* shown = nullptr);
  // Lets the shared section go while the pin does not stream: a stopped or paused
  // client must not keep a dead producer's section alive. Streaming thread only.
  void CloseSection();
  // The output format the pin offers and the senders' queries are answered from.
  CamVideoInfo OutputFormat();
  // The same, unguarded, for tests that set it directly.
  CamVideoInfo& OutputInfo() { return m_infoDst; }
  CamVideoInfo SourceInfo();
  // Tick of the last frame message; 0 when none came yet.
  DWORD LastReceived() const { return m_dwLastRecv.load(); }
  // A sender shows signs of life: a frame message within the last 3 s, or a live
  // producer behind the section at the last sample. Without one the pin shows the tile.
  bool SenderAlive(DWORD now) const;
  const LogoTile& Logo() const { return logo_; }

  // Handles one message from a sender; the reply of the transport.
  LRESULT OnCopyData(const COPYDATASTRUCT* copy);

 private:
  static DWORD WINAPI ReceiverThreadProc(void* self);
  void ReceiverLoop();
  HWND CreateReceiverWindow();
  static LRESULT CALLBACK ReceiverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void LoadLogo();

  std::atomic<HWND> m_hWnd{nullptr};
  HINSTANCE module_ = nullptr;
  UniqueHandle m_hThread;
  // 1 while the thread runs (set before it starts), -1 when asked to stop, 0 when ended.
  std::atomic<LONG> m_ThreadState{0};
  CamVideoInfo m_infoDst = kDefaultCameraFormat;
  CamVideoInfo m_infoSrc = kDefaultCameraFormat;
  std::atomic<DWORD> m_dwLastRecv{0};
  // Guards the slots, the source format and the output format.
  CVBufList buffers_;
  CriticalSection lock_;
  LogoTile logo_;
  section::CSectionView section_;
  // The window that carries the section-reader mark; streaming thread only.
  HWND markedWindow_ = nullptr;
  // Marks the window a section reader only while the section is open and its producer
  // lives: a client that cannot reach the section (an application container sees only
  // its own namespace) stays a plain receiver and gets frames by message.
  void MarkReader(bool reader);
};

}  // namespace halvik::camera
