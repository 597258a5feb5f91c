// A window's placement kept in the library's registry profile: saved when the window
// closes, restored when it is created. Under the record's section ("Window size" unless
// the owner names another, such as "ToolBar Window size" or "Wizard Window size") it
// keeps "Rect" (the normal position as "%04d %04d %04d %04d"), "icon" and "max". A stored
// rectangle that no longer meets the work area (a monitor was removed, the resolution
// dropped) is ignored, so a window never comes back out of reach.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "control/core/reg_profile.h"

namespace halvik::control {

inline constexpr const char* kDefaultPlacementSection = "Window size";
inline constexpr const char* kToolbarPlacementSection = "ToolBar Window size";
inline constexpr const char* kWizardPlacementSection = "Wizard Window size";

class QS_CWindowSizeDataRegis {
 public:
  explicit QS_CWindowSizeDataRegis(std::string section = kDefaultPlacementSection,
                                   const RegistryProfile& profile = LibraryProfile())
      : section_(std::move(section)), profile_(&profile) {}
  virtual ~QS_CWindowSizeDataRegis() = default;

  const std::string& SectionName() const { return section_; }
  void SetSectionName(std::string section) { section_ = std::move(section); }

  // Use `rect` ((10, 10, 640, 480) unless given) when nothing usable is stored, instead
  // of leaving the window where it is.
  void UseDefaultRect(bool use, const RECT& rect = RECT{10, 10, 640, 480}) {
    useDefaultRect_ = use;
    defaultRect_ = rect;
  }
  // A window stored minimised comes back minimised without activation; otherwise normal.
  void AllowMinimized(bool allow) { allowMinimized_ = allow; }
  // SW_SHOWMINNOACTIVE or SW_SHOWMAXIMIZED whatever is stored; 0 to follow the stored state.
  void ForceShowCommand(int showCommand) { forcedShow_ = showCommand; }

  // Stores the window's normal rectangle and whether it is minimised or maximised.
  bool Save(HWND window) const;
  // Applies the stored placement (or the default rectangle when asked); false when the
  // window was left as it was.
  bool Restore(HWND window) const;

 private:
  std::string section_;
  const RegistryProfile* profile_;
  bool useDefaultRect_ = false;
  RECT defaultRect_{10, 10, 640, 480};
  bool allowMinimized_ = false;
  int forcedShow_ = 0;
};

}  // namespace halvik::control
