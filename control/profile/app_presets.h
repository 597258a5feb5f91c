// The per-application presets delivered in the "AppProfile" folder beside the library:
// each file that reads as a preset with a name gives one, in the order the folder search
// gives them. The wizard's application page lists them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control/profile/prof_cap.h"

namespace halvik::control {

// The presets of `folder`; files that are no preset, or a preset without its name, are
// left out. Empty when the folder cannot be searched.
std::vector<std::unique_ptr<sProfCapAppData>> ReadAppPresets(const std::string& folder);

}  // namespace halvik::control
