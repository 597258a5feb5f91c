/*
 * Loads each file with its own CProfCapApp and keeps the record only when both loading and reading
 * succeed, so a bad file costs just its own entry.
 */
#include "control/profile/app_presets.h"

#include "control/profile/folder_files.h"

namespace halvik::control {

std::vector<std::unique_ptr<sProfCapAppData>> ReadAppPresets(const std::string& folder) {
  std::vector<std::unique_ptr<sProfCapAppData>> presets;
  ForEachFileIn(folder, [&presets](const std::string& path) {
    CProfCapApp file;
    auto preset = std::make_unique<sProfCapAppData>();
    if (file.Load(path) && file.Read(*preset)) presets.push_back(std::move(preset));
  });
  return presets;
}

}  // namespace halvik::control
