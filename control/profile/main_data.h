// The library's start-up options and still image, kept under "Main Data" of its registry
// profile: whether the setup wizard opens when the application starts, and whether the
// user's own still image replaces the delivered "CapBackImage.bmp" (and which file).
#pragma once

#include <string>

#include "control/core/reg_profile.h"

namespace halvik::control {

struct sMainData {
  int startExecWizard = 1;   // "StartExecWizard"
  int capBackImageShow = 0;  // "CapBackImage Show"
  std::string capBackImage;  // "CapBackImage", a ".bmp" path
};

// Missing values read as the defaults above.
sMainData ReadMainData(const RegistryProfile& profile = LibraryProfile());
// Writes all three values, "CapBackImage" even when it is empty.
bool WriteMainData(const sMainData& data, const RegistryProfile& profile = LibraryProfile());

}  // namespace halvik::control
