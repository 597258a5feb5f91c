// The producer's end of the shared frame section: creates the named section with a
// descriptor that lets every client, low-integrity and application-package ones
// included, map it for reading only; publishes frames into it; and beats a heartbeat
// from a small thread of its own, so clients can tell a live producer from a dead one
// even while no frames flow. A section that exists already is taken over only when it
// has our layout and its producer is gone (clients that outlived a producer hold it);
// anything else, or a live producer's, is never written, and creation is tried again
// later.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "common/win/owners.h"
#include "transport/camera_transport.h"
#include "transport/frame_section.h"

namespace halvik::section {

class CSectionProducer {
 public:
  // The user's section, made by the producer (or taken over once its producer is
  // gone); or the global one, which only a camera running as a service makes and the
  // producer joins when it exists and no live producer holds it.
  enum class Reach { kCreateLocal, kJoinGlobal };
  explicit CSectionProducer(Reach reach = Reach::kCreateLocal) : reach_(reach) {}
  virtual ~CSectionProducer() { Close(); }
  CSectionProducer(const CSectionProducer&) = delete;
  CSectionProducer& operator=(const CSectionProducer&) = delete;

  // Creates the section and starts the heartbeat unless that was tried within the last
  // second. False while there is no section of ours; a refusal is traced.
  bool Ensure();
  // Marks the producer stopped, ends the heartbeat and lets the section go.
  void Close();
  bool IsOpen() const { return view_.Valid(); }

  // The state the heartbeat publishes from now on (section::ProducerState); sending
  // until told otherwise.
  void SetState(std::uint32_t state);
  // Publishes a frame; false when there is no section or the slots cannot hold it.
  bool Publish(const void* data, std::uint64_t size, const CamVideoInfo& info);

 private:
  bool Create();
  // Maps a section made elsewhere for writing; false when there is none.
  bool Join();
  // Starts publishing into a mapped section of ours: the heartbeat and its thread.
  bool Start(UniqueHandle mapping, UniqueMappedView view);
  static DWORD WINAPI BeatThread(void* self);

  Reach reach_;
  UniqueHandle mapping_;
  UniqueMappedView view_;
  UniqueHandle stop_;
  UniqueHandle beater_;
  std::atomic<std::uint32_t> state_{section::kSending};
  std::uint32_t frameNumber_ = 0;
  DWORD lastTry_ = 0;
  bool tried_ = false;
  bool refusalTraced_ = false;
};

// The descriptor the section is created with, in the system's text form: the user and
// SYSTEM may do anything; everyone else and all application packages may only map it
// for reading. Empty when the user's identity cannot be read.
std::string SectionSecurityText();

}  // namespace halvik::section
