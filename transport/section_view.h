// A client's read-only view of the shared frame section. Opened when a producer has made
// it, checked on every read against the size actually mapped, and let go as soon as its
// producer is gone, it fails the checks, or the pin stops, so that a new producer can
// create the name again. A missing section is looked for again at every sample (opening
// costs microseconds, and a producer that starts after the client is then seen at
// once); one that exists but is invalid or dead only about once a second. Used by the
// pin's streaming thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win/owners.h"
#include "transport/section_read.h"

namespace halvik::section {

class CSectionView {
 public:
  // Hands the newest complete frame to the client's picture. kInvalid while there is
  // no usable section.
  ReadResult Read(FrameSink& sink, DWORD now);
  // Whether the last read found a live producer.
  bool ProducerAlive() const { return alive_; }
  bool IsOpen() const { return view_.Valid(); }
  void Close();

 private:
  bool Open(DWORD now);
  // Let go of a section that exists but is of no use, and look again in a second.
  void Refuse(DWORD now);

  UniqueHandle mapping_;
  UniqueMappedView view_;
  std::uint64_t mapped_ = 0;
  DWORD refusedAt_ = 0;
  bool refused_ = false;
  bool alive_ = false;
};

// Whether a view's pages are all there to read: a section created with its pages only
// reserved would fault on the first read on Windows. `mapped` receives the readable size.
bool CommittedView(const void* view, std::uint64_t* mapped);

// Creates the section `name` of the section's size, with the descriptor written as
// `sddl`, or opens it when it exists already (`existed` says which). Empty when the
// descriptor cannot be made or the name may not be created here.
UniqueHandle CreateSectionMapping(const std::string& name, const std::string& sddl, bool* existed);

}  // namespace halvik::section
