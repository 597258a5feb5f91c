// The request format of the control pipe, shared by the server in the tray application
// and the client in the control library. A request is a 28-byte little-endian header
// followed by a body; the server never answers. Platform-free, so the server's request
// framing can be tested and fuzzed natively.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halvik::pipe {

// The pipe's own name (it contains a space) and the local path the client opens.
inline constexpr char kPipeBaseName[] = "HalvikDovoCtrl Pipe_Name";
inline constexpr char kPipePath[] = "\\\\.\\pipe\\HalvikDovoCtrl Pipe_Name";

inline constexpr std::uint32_t kHeaderSize = 28;
// Far above any real request: a header claiming more is hostile and refused before
// anything is allocated for it.
inline constexpr std::uint32_t kMaxRequestLength = 64 * 1024;

// Which handler operation receives a request; other kinds are read and ignored.
inline constexpr std::uint8_t kKindFirst = 1;
inline constexpr std::uint8_t kKindSecond = 2;
inline constexpr std::uint8_t kKindPostMessage = 3;

// Messages a kind-3 request carries to the tray application's hidden window.
inline constexpr std::uint32_t kQuitMessage = 1245;    // WM_USER + 221
inline constexpr std::uint32_t kNoticeMessage = 1246;  // WM_USER + 222

// A kind-3 body: the posted message's wParam and lParam as two 32-bit values.
inline constexpr std::uint32_t kPostBodySize = 8;

struct sPipeRequestHeader {
  std::uint32_t totalLength = kHeaderSize;  // header plus body
  std::uint8_t marker = 1;                  // written as 1, never read
  std::uint8_t kind = 0;
  std::uint32_t message = 0;
  std::uint32_t parameter = 0;
};

struct sPipeQuitBody {
  std::uint32_t wParam = 0;
  std::uint32_t lParam = 0;
};

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;
using PostBodyBytes = std::array<std::uint8_t, kPostBodySize>;

namespace detail {
inline void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
}  // namespace detail

// Offsets 6..19 are reserved and written as zero.
inline HeaderBytes EncodeHeader(const sPipeRequestHeader& header) {
  HeaderBytes bytes{};
  detail::PutU32(&bytes[0], header.totalLength);
  bytes[4] = header.marker;
  bytes[5] = header.kind;
  detail::PutU32(&bytes[20], header.message);
  detail::PutU32(&bytes[24], header.parameter);
  return bytes;
}

inline sPipeRequestHeader DecodeHeader(const HeaderBytes& bytes) {
  sPipeRequestHeader header;
  header.totalLength = detail::GetU32(&bytes[0]);
  header.marker = bytes[4];
  header.kind = bytes[5];
  header.message = detail::GetU32(&bytes[20]);
  header.parameter = detail::GetU32(&bytes[24]);
  return header;
}

// The only request the system sends: ask the running application to quit.
inline sPipeRequestHeader QuitRequestHeader() {
  sPipeRequestHeader header;
  header.totalLength = kHeaderSize + kPostBodySize;
  header.kind = kKindPostMessage;
  header.message = kQuitMessage;
  return header;
}

inline PostBodyBytes EncodePostBody(const sPipeQuitBody& body) {
  PostBodyBytes bytes{};
  detail::PutU32(&bytes[0], body.wParam);
  detail::PutU32(&bytes[4], body.lParam);
  return bytes;
}

inline sPipeQuitBody DecodePostBody(const std::uint8_t* bytes) {
  return {detail::GetU32(bytes), detail::GetU32(bytes + 4)};
}

}  // namespace halvik::pipe
