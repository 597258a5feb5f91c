// Any bytes as a profile file: loading must succeed or fail cleanly, reading the content
// as a user profile or an application preset must stay inside its limits, and what loads
// must survive Save and Load unchanged, except for the two things the format cannot
// write back (a key that starts with ";" reads as a comment, and a section with an
// empty name is written as "[]", which is no header).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "control/profile/prof_cap.h"

namespace {

using halvik::control::QS_CPrivateProfile;

bool SurvivesSave(const QS_CPrivateProfile& profile) {
  for (const auto& [name, section] : profile.AllSections()) {
    if (name.empty()) return false;
    for (const auto& [key, value] : section->Items()) {
      if (key.front() == ';') return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik::control;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CProfCapUser user;
  if (!user.LoadText(text)) return 0;
  CQuenbyCapData record;
  if (user.Read(record)) {
    if (record.src.nKind == halvik::engine::kCapKindMovie &&
        (record.src.movie.pszFilePath != record.filePath.c_str() || record.filePath.size() > 259)) {
      __builtin_trap();
    }
    CProfCapUser written;
    if (!written.Write(record)) __builtin_trap();
  }
  CProfCapApp app;
  app.LoadText(text);
  sProfCapAppData preset;
  if (app.Read(preset) && (preset.profName.size() > 259 || preset.profComment.size() > 259)) __builtin_trap();

  if (SurvivesSave(user)) {
    const std::string saved = user.SaveText();
    CProfCapUser again;
    if (!again.LoadText(saved) || again.SaveText() != saved) __builtin_trap();
  }
  return 0;
}
