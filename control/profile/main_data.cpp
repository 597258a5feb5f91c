/*
 * Maps the start-up options to and from three registry values; each integer is read with the
 * field's own initial value as default, so those defaults stand only in the struct.
 */
#include "control/profile/main_data.h"

namespace halvik::control {

sMainData ReadMainData(const RegistryProfile& profile) {
  sMainData data;
  data.startExecWizard = profile.GetInt(kMainDataSection, kStartExecWizardKey, data.startExecWizard);
  data.capBackImageShow = profile.GetInt(kMainDataSection, kCapBackImageShowKey, data.capBackImageShow);
  data.capBackImage = profile.GetString(kMainDataSection, kCapBackImageKey, "");
  return data;
}

bool WriteMainData(const sMainData& data, const RegistryProfile& profile) {
  // The chain stops at the first failure, leaving the later values unwritten.
  return profile.WriteInt(kMainDataSection, kStartExecWizardKey, data.startExecWizard) &&
         profile.WriteInt(kMainDataSection, kCapBackImageShowKey, data.capBackImageShow) &&
         profile.WriteString(kMainDataSection, kCapBackImageKey, data.capBackImage);
}

}  // namespace halvik::control
