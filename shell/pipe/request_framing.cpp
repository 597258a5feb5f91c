/*
 * Assembles requests, a header and an optional body, from reads of any length. StartHeader aims
 * the write position at the header buffer; after each read OnReceived advances it and tells the
 * caller to read more, dispatch or close. A complete header that announces a body moves the write
 * position to a new buffer of that length.
 */
#include "shell/pipe/request_framing.h"

#include <new>

namespace halvik::pipe {

HeaderVerdict JudgeHeader(const sPipeRequestHeader& header) {
  // The lower bound keeps the subtraction below from wrapping; a total of exactly the header size
  // passes and means an empty body.
  if (header.totalLength < kHeaderSize || header.totalLength > kMaxRequestLength) return {};
  return {true, header.totalLength - kHeaderSize};
}

RequestRoute RouteRequest(const sPipeRequestHeader& header, std::uint32_t bodyLength) {
  switch (header.kind) {
    case kKindFirst: return RequestRoute::kFirst;
    case kKindSecond: return RequestRoute::kSecond;
    case kKindPostMessage: return bodyLength >= kPostBodySize ? RequestRoute::kPostMessage : RequestRoute::kIgnore;
    default: return RequestRoute::kIgnore;
  }
}

void RequestFraming::StartHeader() {
  state_ = kReadingHeader;
  // Frees the previous request's body, so that request must have been delivered before this call.
  body_.reset();
  bodyLength_ = 0;
  received_ = 0;
  expected_ = kHeaderSize;
  writePosition_ = headerBytes_.data();
}

FramingStep RequestFraming::OnReceived(std::uint32_t count) {
  // The system never reports more than was asked for; treat it as a broken connection.
  if (count > expected_) return FramingStep::kClose;
  received_ += count;
  expected_ -= count;
  writePosition_ += count;
  if (expected_ > 0) return FramingStep::kReadMore;
  if (state_ == kReadingHeader) return OnHeaderComplete();
  return FramingStep::kDispatch;
}

FramingStep RequestFraming::OnHeaderComplete() {
  header_ = DecodeHeader(headerBytes_);
  const HeaderVerdict verdict = JudgeHeader(header_);
  if (!verdict.accept) return FramingStep::kClose;
  if (verdict.bodyLength == 0) return FramingStep::kDispatch;

  body_.reset(new (std::nothrow) std::uint8_t[verdict.bodyLength]);
  if (!body_) return FramingStep::kClose;
  bodyLength_ = verdict.bodyLength;
  state_ = kReadingBody;
  received_ = 0;
  expected_ = verdict.bodyLength;
  writePosition_ = body_.get();
  return FramingStep::kReadMore;
}

}  // namespace halvik::pipe
