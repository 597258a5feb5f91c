// The client's side of the shared frame section: picks the newest complete frame and
// hands it, checked, to the client's own picture (a sample of the DirectShow camera, a
// buffer of another format), inside the slot's sequence guard. Every field comes from
// another process, so everything is checked against the mapped size before a byte is
// read. Free of Windows calls: the sanitizer build and the fuzzer run it on arbitrary
// section images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transport/frame_section.h"

namespace halvik::section {

enum class ReadStatus {
  kInvalid,   // the section fails the checks: no sender
  kNoFrame,   // no complete frame yet
  kStale,     // the newest complete frame is too old
  kUnusable,  // a frame the sample cannot take (bad fields, another depth)
  kCopied,
};

struct ReadResult {
  ReadStatus status = ReadStatus::kInvalid;
  std::uint32_t frameNumber = 0;
  std::uint64_t publishedAt = 0;  // the producer's counter at publishing; 0 unknown
  int tornReads = 0;
};

// A frame as its slot describes it, already checked to lie inside the mapping and to
// fit its slot: 24-bit bottom-up rows of the width's 4-byte-aligned stride. Valid only
// during FrameSink::Take; another process may be overwriting it meanwhile, which the
// reader detects afterwards and then asks again.
struct FrameView {
  const std::uint8_t* pixels = nullptr;
  std::uint64_t bytes = 0;
  std::int32_t width = 0, height = 0, bit = 0;
};

// The client's picture. Take copies the frame in and says whether it could show it.
class FrameSink {
 public:
  virtual bool Take(const FrameView& frame) = 0;

 protected:
  ~FrameSink() = default;
};

// Hands the newest complete frame to `sink`. A slot being written is passed over for
// the frame before it; a copy torn by the producer is tried again on the newest complete
// frame, a few times. Reads stay inside `mapped` bytes whatever the section says.
ReadResult ReadNewest(const void* base, std::uint64_t mapped, std::uint32_t now, FrameSink& sink);

}  // namespace halvik::section
