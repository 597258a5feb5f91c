// The server's request framing without I/O: what each header leads to, that hostile
// lengths close the connection before anything is allocated, and that requests split
// into arbitrary pieces come out whole and in order.
#include "shell/pipe/request_framing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <vector>

#include "shell/pipe/tests/request_bytes.h"

namespace halvik::pipe {
namespace {

using test::RequestBytes;

// Feeds bytes in pieces of at most `piece`; collects dispatched requests until a close.
struct FeedResult {
  std::vector<sPipeRequestHeader> dispatched;
  std::vector<RequestRoute> routes;
  std::vector<std::vector<std::uint8_t>> bodies;
  bool closed = false;
  // Stays 0 after a close, because Feed returns before it is set.
  std::uint32_t wantedAtEnd = 0;
};

// Plays the server's read loop over a byte vector, with one framing for the whole stream. A piece
// of 0 would never advance, so callers pass at least 1.
FeedResult Feed(const std::vector<std::uint8_t>& stream, std::size_t piece) {
  FeedResult result;
  RequestFraming framing;
  std::size_t at = 0;
  while (at < stream.size()) {
    // The cap at BytesWanted() keeps a read from running past the current header or body: with
    // piece 28, an 8-byte body is still read as 8.
    const std::size_t take = std::min<std::size_t>({piece, framing.BytesWanted(), stream.size() - at});
    std::copy_n(stream.begin() + at, take, framing.WritePosition());
    at += take;
    const FramingStep step = framing.OnReceived(static_cast<std::uint32_t>(take));
    if (step == FramingStep::kClose) {
      result.closed = true;
      return result;
    }
    if (step == FramingStep::kDispatch) {
      result.dispatched.push_back(framing.Header());
      result.routes.push_back(framing.Route());
      // The body is copied out here because StartHeader() below releases it.
      result.bodies.emplace_back(framing.Body(), framing.Body() + framing.BodyLength());
      framing.StartHeader();
    }
  }
  result.wantedAtEnd = framing.BytesWanted();
  return result;
}

// Pins the exact layout, since a round trip alone would still pass if encoder and decoder moved a
// field together. 36 is 28 + 8, and 1245 is 0x04DD, so 0xDD comes first, at offset 20.
TEST(PipeRequestTest, QuitHeaderBytes) {
  const HeaderBytes bytes = EncodeHeader(QuitRequestHeader());
  const HeaderBytes expected = {36, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0,  0, 0, 0xDD, 0x04, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
  const sPipeRequestHeader back = DecodeHeader(bytes);
  EXPECT_EQ(back.totalLength, 36u);
  EXPECT_EQ(back.kind, 3);
  EXPECT_EQ(back.message, 1245u);
}

struct HeaderCase {
  const char* what;
  std::uint32_t totalLength;
  std::uint8_t kind;
  bool accepted;
  // Compared only for accepted headers.
  RequestRoute route;
};

TEST(RequestFramingTest, HeadersTable) {
  // Limits are tested from both sides: 27 and 28 for the header, 35 and 36 for a kind-3 body, and
  // the cap against one more.
  const HeaderCase cases[] = {
      {"length 0", 0, 3, false, RequestRoute::kIgnore},
      {"length 27", 27, 3, false, RequestRoute::kIgnore},
      {"length 2^31", 0x80000000u, 3, false, RequestRoute::kIgnore},
      {"length all ones", 0xFFFFFFFFu, 3, false, RequestRoute::kIgnore},
      {"one past the cap", kMaxRequestLength + 1, 1, false, RequestRoute::kIgnore},
      {"kind 3 without body", 28, 3, true, RequestRoute::kIgnore},
      {"kind 3 with 4-byte body", 32, 3, true, RequestRoute::kIgnore},
      {"kind 3 with 7-byte body", 35, 3, true, RequestRoute::kIgnore},
      {"quit request", 36, 3, true, RequestRoute::kPostMessage},
      {"kind 3 with longer body", 44, 3, true, RequestRoute::kPostMessage},
      {"kind 1 without body", 28, 1, true, RequestRoute::kFirst},
      {"kind 2 with body", 30, 2, true, RequestRoute::kSecond},
      {"kind 7", 36, 7, true, RequestRoute::kIgnore},
      {"kind 0", 36, 0, true, RequestRoute::kIgnore},
      {"at the cap", kMaxRequestLength, 2, true, RequestRoute::kSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused length must not be used for the subtraction: 0 - 28 wraps to 4294967268 and would
    // size the filler vector below.
    const std::uint32_t bodyLength = c.accepted ? c.totalLength - 28 : 0;
    const auto stream = RequestBytes(c.totalLength, c.kind, 1246, std::vector<std::uint8_t>(bodyLength, 0x5A));
    // At the cap the body is 65508 bytes, so it arrives in 16 pieces; the smaller bodies arrive in
    // one.
    const FeedResult result = Feed(stream, 4096);
    EXPECT_EQ(result.closed, !c.accepted);
    // A refused header dispatches nothing, so index 0 below would be out of range.
    if (!c.accepted) continue;
    ASSERT_EQ(result.dispatched.size(), 1u);
    EXPECT_EQ(result.routes[0], c.route);
    EXPECT_EQ(result.bodies[0].size(), bodyLength);
    EXPECT_EQ(result.wantedAtEnd, 28u);  // back to waiting for the next header
  }
}

// Drives the framing directly instead of through Feed, whose framing is gone by the time it
// returns, so that Body() can be examined after the close.
TEST(RequestFramingTest, RefusedHeaderAllocatesNothing) {
  for (const std::uint32_t length : {0u, 27u, 0x80000000u, kMaxRequestLength + 1}) {
    RequestFraming framing;
    sPipeRequestHeader header;
    header.totalLength = length;
    header.kind = 3;
    const HeaderBytes bytes = EncodeHeader(header);
    std::copy(bytes.begin(), bytes.end(), framing.WritePosition());
    EXPECT_EQ(framing.OnReceived(28), FramingStep::kClose) << length;
    EXPECT_EQ(framing.Body(), nullptr) << length;
  }
}

// Mixes ignored and posted requests, so a body that was skipped without being fully consumed would
// shift the headers after it.
TEST(RequestFramingTest, SeveralRequestsInPiecesComeOutWholeAndInOrder) {
  std::vector<std::uint8_t> stream = RequestBytes(36, 7, 1, {9, 9, 9, 9, 9, 9, 9, 9});
  const auto quit = RequestBytes(36, 3, 1245, {1, 0, 0, 0, 2, 0, 0, 0});
  const auto shortOne = RequestBytes(32, 3, 1246, {4, 4, 4, 4});
  const auto notice = RequestBytes(36, 3, 1246, {7, 0, 0, 0, 9, 0, 0, 0});
  for (const auto* part : {&quit, &shortOne, &notice}) stream.insert(stream.end(), part->begin(), part->end());

  // 1 splits every multi-byte field, 3 leaves a last read of one byte in a 28-byte header, 28
  // takes a header whole, and 1000 is always cut to what is wanted.
  for (const std::size_t piece : {1u, 3u, 28u, 1000u}) {
    SCOPED_TRACE(piece);
    const FeedResult result = Feed(stream, piece);
    EXPECT_FALSE(result.closed);
    ASSERT_EQ(result.dispatched.size(), 4u);
    EXPECT_EQ(result.routes[0], RequestRoute::kIgnore);
    EXPECT_EQ(result.routes[1], RequestRoute::kPostMessage);
    EXPECT_EQ(result.dispatched[1].message, 1245u);
    EXPECT_EQ(result.routes[2], RequestRoute::kIgnore);
    EXPECT_EQ(result.routes[3], RequestRoute::kPostMessage);
    // Only a body of 8 bytes or more may be decoded; the one at index 2 has 4.
    const sPipeQuitBody values = DecodePostBody(result.bodies[3].data());
    EXPECT_EQ(values.wParam, 7u);
    EXPECT_EQ(values.lParam, 9u);
  }
}

// A fresh framing wants 28 bytes, so 29 is the smallest excess. Nothing is copied first, as 29
// bytes would overrun the header array.
TEST(RequestFramingTest, MoreThanWantedIsRefused) {
  RequestFraming framing;
  EXPECT_EQ(framing.OnReceived(29), FramingStep::kClose);
}

}  // namespace
}  // namespace halvik::pipe
