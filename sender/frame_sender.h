// The sender object behind a Sorrel handle: owns the single-sender mutex, remembers the
// receiver window it talks to and the format that window last accepted.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

#include "common/win/owners.h"
#include "sender/receiver_directory.h"
#include "transport/camera_transport.h"
#include "transport/section_producer.h"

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
  // Publishes the frame in the shared section, then sends it by WM_COPYDATA (720 x 480
  // at most, each window's format announced when needed): to the first receiver that
  // does not read the section, or, while the section is not ours (its name taken), to
  // every receiver. Returns 1 when a receiver took it by message or a reader is there
  // to take it from the section, else 0.
  int SetData(const void* data, unsigned int size, const CamVideoInfo& info);
  // The engine's state, published in the section for the cameras (sorrel.h's states).
  void SetState(std::uint32_t state) {
    section_.SetState(state);
    global_.SetState(state);
  }
  // Asks the receiver for the format its client actually gets.
  bool GetExecuteInfo(CamVideoInfo* out);

 private:
  // A receiver served by message and the format it last accepted.
  struct Target {
    HWND window;
    CamVideoInfo announced;
  };
  // The windows this frame goes to by message, keeping what each was told before.
  void ChooseTargets();
  // 1 when the window took the frame, announcing its format first when needed.
  int SendTo(Target& target, const void* data, unsigned int size, const CamVideoInfo& info);

  bool isInit_ = false;
  UniqueHandle mutex_;
  // Not ours: the camera's window in another process, the first one served. Written by
  // the thread that sends frames and read by the one that asks for the format, so each
  // use reads it once.
  std::atomic<HWND> receiver_{nullptr};
  CReceiverDirectory directory_;
  std::vector<Target> targets_;
  bool lostTarget_ = false;
  section::CSectionProducer section_;
  // The global section of a camera that runs as a service in another session, fed too
  // while it exists.
  section::CSectionProducer global_{section::CSectionProducer::Reach::kJoinGlobal};
};

// First top-level receiver window the system enumerates, or null.
HWND FindReceiverWindow();
// Frames above this size travel only through the section.
constexpr bool FitsCopyData(const CamVideoInfo& info) { return info.width <= 720 && info.height <= 480; }
// One WM_COPYDATA to the receiver, bounded in time; 0 when it was not delivered.
LRESULT SendToReceiver(HWND window, SendDataType code, const void* payload, DWORD length);
bool CheckFilterRegist();

}  // namespace halvik
