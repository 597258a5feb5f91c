// The text form of a stored window rectangle: "%04d %04d %04d %04d" (left, top, right,
// bottom), read back by fixed character positions 0, 5, 10 and 15. The written form is
// exact for values from -999 to 9999; other texts are read by the same positions.
#pragma once

#include <string>
#include <string_view>

#include "engine/quenby.h"

namespace halvik::control {

std::string FormatPlacementRect(const RECT& rect);
// False for a text too short to hold the fourth number (an empty text among them): no
// placement is stored.
bool ParsePlacementRect(std::string_view text, RECT& rect);

}  // namespace halvik::control
