// The client's side of the shared frame section: picks the newest complete frame and
// copies it into a sample. Every field comes from another process, so everything is
// checked against the mapped size before a byte is copied. Free of Windows calls: the
// sanitizer build and the fuzzer run it on arbitrary section images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sender/frame_section.h"

namespace halvik::camera {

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

// Copies the newest complete frame into a sample of rows of width * 3 bytes (centred or
// cut as the WM_COPYDATA frames are). A slot being written is passed over for the frame
// before it; a copy torn by the producer is tried again on the newest complete frame, a
// few times. Reads stay inside `mapped` bytes whatever the section says.
ReadResult ReadNewest(const void* base, std::uint64_t mapped, std::uint32_t now, std::uint8_t* dst,
                      std::size_t dstLen, std::int32_t width, std::int32_t height, std::int32_t bit);

}  // namespace halvik::camera
