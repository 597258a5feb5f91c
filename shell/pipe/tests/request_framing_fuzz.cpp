// Fuzz target for the server's request framing: the input is the byte stream a client
// sends, cut into pieces whose sizes come from the stream's first byte. Every request
// that comes out must respect the length cap, and kind-3 requests must carry both values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/pipe/request_framing.h"

using namespace halvik::pipe;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint32_t pieceSeed = data[0] | 1u;
  ++data;
  --size;

  RequestFraming framing;
  std::size_t at = 0;
  while (at < size) {
    pieceSeed = pieceSeed * 1103515245u + 12345u;
    const std::size_t piece = 1 + (pieceSeed >> 16) % 64;
    std::size_t take = piece < framing.BytesWanted() ? piece : framing.BytesWanted();
    if (take > size - at) take = size - at;
    if (framing.BytesWanted() > kMaxRequestLength) std::abort();
    std::memcpy(framing.WritePosition(), data + at, take);
    at += take;
    const FramingStep step = framing.OnReceived(static_cast<std::uint32_t>(take));
    if (step == FramingStep::kClose) return 0;
    if (step != FramingStep::kDispatch) continue;

    const std::uint32_t total = framing.Header().totalLength;
    if (total < kHeaderSize || total > kMaxRequestLength) std::abort();
    if (framing.BodyLength() != total - kHeaderSize) std::abort();
    if (framing.Route() == RequestRoute::kPostMessage) {
      if (framing.BodyLength() < kPostBodySize) std::abort();
      volatile std::uint32_t sink = DecodePostBody(framing.Body()).lParam;
      (void)sink;
    }
    framing.StartHeader();
  }
  return 0;
}
