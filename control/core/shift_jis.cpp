#include "control/core/shift_jis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace halvik::control::sjis {
namespace {

constexpr int kTrailsPerLead = 188;
constexpr std::uint16_t kDoubleBytes[] = {
#include "control/core/shift_jis_table.inc"
};
static_assert(std::size(kDoubleBytes) == 60 * kTrailsPerLead, "one row of trail bytes per lead byte");

constexpr char16_t kHalfWidthFirst = u'\uFF61';  // byte 0xA1
constexpr unsigned char kKatakanaFirst = 0xA1, kKatakanaLast = 0xDF;

// The single bytes outside ASCII and the katakana that the code page still gives a value.
constexpr std::pair<unsigned char, char16_t> kOtherSingles[] = {
    {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'}};

int LeadRow(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }
int TrailColumn(unsigned char trail) { return trail <= 0x7E ? trail - 0x40 : trail - 0x80 + (0x7E - 0x40 + 1); }
unsigned char LeadOfRow(int row) { return static_cast<unsigned char>(row < 31 ? 0x81 + row : 0xE0 + row - 31); }
unsigned char TrailOfColumn(int column) {
  return static_cast<unsigned char>(column < 63 ? 0x40 + column : 0x80 + column - 63);
}

char16_t DoubleByte(unsigned char lead, unsigned char trail) {
  return static_cast<char16_t>(kDoubleBytes[LeadRow(lead) * kTrailsPerLead + TrailColumn(trail)]);
}

// NEC's selection of the IBM characters (leads 0xED, 0xEE) repeats IBM's own (0xFA-0xFC);
// the system writes IBM's. Elsewhere the first place wins (NEC's row 13 over IBM's).
bool Preferred(std::uint16_t candidate, std::uint16_t held) {
  const bool candidateNec = (candidate >> 8) == 0xED || (candidate >> 8) == 0xEE;
  const bool heldNec = (held >> 8) == 0xED || (held >> 8) == 0xEE;
  if (candidateNec != heldNec) return heldNec;
  return candidate < held;
}

// (character, two bytes) sorted by character, made once from the table.
const std::vector<std::pair<char16_t, std::uint16_t>>& Reverse() {
  static const std::vector<std::pair<char16_t, std::uint16_t>> reverse = [] {
    std::vector<std::pair<char16_t, std::uint16_t>> all;
    for (int row = 0; row < 60; ++row) {
      for (int column = 0; column < kTrailsPerLead; ++column) {
        const std::uint16_t character = kDoubleBytes[row * kTrailsPerLead + column];
        if (character) all.emplace_back(character, static_cast<std::uint16_t>(LeadOfRow(row) << 8 | TrailOfColumn(column)));
      }
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : Preferred(a.second, b.second);
    });
    all.erase(std::unique(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              all.end());
    return all;
  }();
  return reverse;
}

bool EncodeOne(char16_t character, std::string& out) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
    return true;
  }
  if (character >= kHalfWidthFirst && character <= kHalfWidthFirst + (kKatakanaLast - kKatakanaFirst)) {
    out.push_back(static_cast<char>(kKatakanaFirst + (character - kHalfWidthFirst)));
    return true;
  }
  for (const auto& [byte, value] : kOtherSingles) {
    if (value == character) {
      out.push_back(static_cast<char>(byte));
      return true;
    }
  }
  const auto& reverse = Reverse();
  const auto at = std::lower_bound(reverse.begin(), reverse.end(), character,
                                   [](const auto& entry, char16_t wanted) { return entry.first < wanted; });
  if (at == reverse.end() || at->first != character) return false;
  out.push_back(static_cast<char>(at->second >> 8));
  out.push_back(static_cast<char>(at->second & 0xFF));
  return true;
}

}  // namespace

bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool IsTrailByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

std::u16string Decode(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (IsLeadByte(byte)) {
      const bool trailed = i + 1 < bytes.size() && IsTrailByte(static_cast<unsigned char>(bytes[i + 1]));
      if (!trailed) {
        text.push_back(kNoCharacter);
        continue;
      }
      const char16_t character = DoubleByte(byte, static_cast<unsigned char>(bytes[++i]));
      text.push_back(character ? character : kNoCharacter);
    } else if (byte < 0x80) {
      text.push_back(static_cast<char16_t>(byte));
    } else if (byte >= kKatakanaFirst && byte <= kKatakanaLast) {
      text.push_back(static_cast<char16_t>(kHalfWidthFirst + (byte - kKatakanaFirst)));
    } else {
      for (const auto& [single, value] : kOtherSingles) {
        if (single == byte) text.push_back(value);
      }
    }
  }
  return text;
}

bool Encode(std::u16string_view text, std::string& bytes) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char16_t character : text) {
    if (!EncodeOne(character, out)) return false;
  }
  bytes = std::move(out);
  return true;
}

}  // namespace halvik::control::sjis
