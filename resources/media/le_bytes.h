// Little-endian byte appenders for the file writers of the build-time generators
// (bitmap and AVI files are little-endian whatever machine builds them).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace media {

using Bytes = std::vector<std::uint8_t>;

inline void AppendLe(Bytes& out, std::uint32_t value, int byteCount) {
  for (int i = 0; i < byteCount; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline void AppendU16(Bytes& out, std::uint32_t value) { AppendLe(out, value, 2); }
inline void AppendU32(Bytes& out, std::uint32_t value) { AppendLe(out, value, 4); }

// A four-character code as it appears in a RIFF file.
inline void AppendFourCc(Bytes& out, std::string_view code) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(i < static_cast<int>(code.size()) ? code[i] : ' '));
}

inline void PatchU32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace media
