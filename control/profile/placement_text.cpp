/*
 * Turns a window rectangle into four padded numbers and back. Each substring runs to the end of
 * the text, and ParseDecimal stops at the blank after the number.
 */
#include "control/profile/placement_text.h"

#include <cstdio>

#include "control/profile/private_profile.h"

namespace halvik::control {
namespace {

constexpr std::size_t kFieldStart[4] = {0, 5, 10, 15};

}  // namespace

std::string FormatPlacementRect(const RECT& rect) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d %04d %04d %04d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                static_cast<int>(rect.right), static_cast<int>(rect.bottom));
  return text;
}

bool ParsePlacementRect(std::string_view text, RECT& rect) {
  // The fourth number starts at position 15, so 16 characters are the least; a shorter text leaves
  // the rectangle untouched.
  if (text.size() <= kFieldStart[3]) return false;
  rect.left = ParseDecimal(text.substr(kFieldStart[0]));
  rect.top = ParseDecimal(text.substr(kFieldStart[1]));
  rect.right = ParseDecimal(text.substr(kFieldStart[2]));
  rect.bottom = ParseDecimal(text.substr(kFieldStart[3]));
  return true;
}

}  // namespace halvik::control
