// Test helper: the bytes a client sends for a request with any header values, hostile
// lengths included.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/pipe_request.h"

namespace halvik::pipe::test {

inline std::vector<std::uint8_t> RequestBytes(std::uint32_t totalLength, std::uint8_t kind, std::uint32_t message,
                                              const std::vector<std::uint8_t>& body) {
  sPipeRequestHeader header;
  header.totalLength = totalLength;
  header.kind = kind;
  header.message = message;
  const HeaderBytes bytes = EncodeHeader(header);
  std::vector<std::uint8_t> out(kHeaderSize + body.size());
  std::memcpy(out.data(), bytes.data(), kHeaderSize);
  if (!body.empty()) std::memcpy(out.data() + kHeaderSize, body.data(), body.size());
  return out;
}

}  // namespace halvik::pipe::test
