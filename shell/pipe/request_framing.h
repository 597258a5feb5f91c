// Reading requests from one pipe connection, without the I/O: the server asks where the
// next read goes and how much it may take, reports what arrived, and learns what to do
// next. Every length from the peer is checked here before it is used for a read or an
// allocation, so hostile headers close the connection and nothing else.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/pipe_request.h"

namespace halvik::pipe {

enum class FramingStep {
  kReadMore,  // read up to BytesWanted() bytes into WritePosition()
  kDispatch,  // a whole request is in: hand it over, then StartHeader()
  kClose,     // the peer broke the format: close this connection
};

// Which handler operation a complete request goes to.
enum class RequestRoute { kIgnore, kFirst, kSecond, kPostMessage };

// Whether a received header may be served, and how long its body is.
struct HeaderVerdict {
  bool accept = false;
  std::uint32_t bodyLength = 0;
};

HeaderVerdict JudgeHeader(const sPipeRequestHeader& header);

// Kind 3 needs the two 32-bit values the handler posts; a shorter body is read
// (the connection stays in step) and dropped.
RequestRoute RouteRequest(const sPipeRequestHeader& header, std::uint32_t bodyLength);

class RequestFraming {
 public:
  enum State { kReadingHeader = 1, kReadingBody = 2 };

  RequestFraming() { StartHeader(); }

  // Expect the next 28-byte header; the previous body is released.
  void StartHeader();

  std::uint8_t* WritePosition() { return writePosition_; }
  std::uint32_t BytesWanted() const { return expected_; }
  State CurrentState() const { return state_; }

  // count bytes were read into WritePosition().
  FramingStep OnReceived(std::uint32_t count);

  // Valid after kDispatch.
  const sPipeRequestHeader& Header() const { return header_; }
  const std::uint8_t* Body() const { return body_.get(); }
  std::uint32_t BodyLength() const { return bodyLength_; }
  RequestRoute Route() const { return RouteRequest(header_, bodyLength_); }

 private:
  FramingStep OnHeaderComplete();

  State state_ = kReadingHeader;
  HeaderBytes headerBytes_{};
  sPipeRequestHeader header_;
  std::unique_ptr<std::uint8_t[]> body_;
  std::uint32_t bodyLength_ = 0;
  std::uint32_t received_ = 0;
  std::uint32_t expected_ = 0;
  std::uint8_t* writePosition_ = nullptr;
};

}  // namespace halvik::pipe
