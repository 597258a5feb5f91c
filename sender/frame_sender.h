// The sender object behind a Sorrel handle: owns the single-sender mutex, remembers the
// receiver window it talks to and the format that window last accepted.
#pragma once

#include <windows.h>

#include <atomic>

#include "common/win/owners.h"
#include "sender/camera_transport.h"
#include "sender/section_producer.h"

namespace halvik {

class CFrameSender {
 public:
  CFrameSender() = default;
  virtual ~CFrameSender() = default;
  CFrameSender(const CFrameSender&) = delete;
  CFrameSender& operator=(const CFrameSender&) = delete;

  // Checks the camera's registration and takes the sender mutex. False leaves the
  // object uninitialised; the reason has been traced.
  bool Initialize();
  void UnInitialize();

  bool IsInit() const { return isInit_; }

  // Writes the four registry values; failures are ignored (a new pin falls back).
  void SetFormat(const CamVideoInfo& info);
  // Publishes the frame in the shared section, then, for a receiver that does not read
  // the section, announces the format when needed and sends the frame by WM_COPYDATA
  // (720 x 480 at most). Returns the receiver's reply, else 1 when the frame was
  // published, 0 when nothing was delivered.
  int SetData(const void* data, unsigned int size, const CamVideoInfo& info);
  // The engine's state, published in the section for the cameras (sorrel.h's states).
  void SetState(std::uint32_t state) { section_.SetState(state); }
  // Asks the receiver for the format its client actually gets.
  bool GetExecuteInfo(CamVideoInfo* out);

 private:
  bool RefreshReceiverWindow();
  int SendByCopyData(const void* data, unsigned int size, const CamVideoInfo& info);
  // Whether a reader of the section exists, looked up about once a second.
  bool ReaderKnown();

  bool isInit_ = false;
  UniqueHandle mutex_;
  // Not ours: the camera's window in another process. Written by the thread that sends
  // frames and read by the one that asks for the format, so each use reads it once.
  std::atomic<HWND> receiver_{nullptr};
  CamVideoInfo announced_{};
  CSectionProducer section_;
  bool searchedEmpty_ = false;
  DWORD emptySearchTick_ = 0;
  bool readerChecked_ = false, readerPresent_ = false;
  DWORD readerTick_ = 0;
};

// First top-level receiver window the system enumerates, or null; with `skipReaders`,
// the first one that does not read the shared section.
HWND FindReceiverWindow(bool skipReaders = false);
// Some receiver window reads the shared section.
bool ReaderPresent();
// Frames above this size travel only through the section.
constexpr bool FitsCopyData(const CamVideoInfo& info) { return info.width <= 720 && info.height <= 480; }
// One WM_COPYDATA to the receiver, bounded in time; 0 when it was not delivered.
LRESULT SendToReceiver(HWND window, SendDataType code, const void* payload, DWORD length);
bool CheckFilterRegist();

}  // namespace halvik
