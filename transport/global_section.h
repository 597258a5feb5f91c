// The frame section as a camera that runs as a service reaches it. Such a camera runs
// in another session, where the user's `Local\` section cannot be seen, and under an
// account that may create global names where the user's programs may not. So the
// camera opens the global section, or makes it (our layout, no producer yet) and keeps
// it while it lives; the producer joins it (CSectionProducer::Reach::kJoinGlobal). A
// camera that may not create global names (it runs inside an ordinary application)
// reads the user's section instead, through CSectionView.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win/owners.h"
#include "transport/section_read.h"

namespace halvik::section {

class CGlobalSection {
 public:
  // Opens or makes the global section; false when there is none and this process may
  // not make it. Kept until Close or the end of the object.
  bool Open();
  bool IsOpen() const { return view_.Valid(); }
  void Close();
  // Hands the newest complete frame to the client's picture; kInvalid while not open.
  ReadResult Read(FrameSink& sink, DWORD now) const;
  // Whether a producer lives there now.
  bool ProducerAlive(DWORD now) const;
  // Whether this object made the section (rather than finding it).
  bool Made() const { return made_; }
  HANDLE Mapping() const { return mapping_.Get(); }

 private:
  UniqueHandle mapping_;
  UniqueMappedView view_;
  std::uint64_t mapped_ = 0;
  bool made_ = false;
};

// The descriptor the global section is made with, in the system's text form: the
// system, the service account that runs cameras and administrators may do anything;
// interactive users may map it for reading and writing (the producer runs as one);
// nobody else has any access.
std::string GlobalSectionSecurityText();

}  // namespace halvik::section
