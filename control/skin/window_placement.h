// A window's placement kept in the library's registry profile: saved when the window
// closes and restored when it is created, as "Rect" ("%04d %04d %04d %04d": left, top,
// right, bottom of the normal position), "icon" and "max" under a section named by the
// owner ("Window size" unless told otherwise).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "control/core/reg_profile.h"

namespace halvik::ui {

// "Rect" text of a rectangle, and back: the four numbers are read at the fixed positions
// 0, 5, 10 and 15; empty or too short a text is no rectangle.
std::string FormatPlacementRect(const RECT& rect);
std::optional<RECT> ParsePlacementRect(const std::string& text);

class QS_CWindowSizeDataRegis {
 public:
  static constexpr const char* kDefaultSection = "Window size";

  explicit QS_CWindowSizeDataRegis(std::string section = kDefaultSection,
                                   const control::RegistryProfile& profile = control::LibraryProfile())
      : section_(std::move(section)), profile_(&profile) {}

  const std::string& Section() const { return section_; }
  void SetSection(std::string section) { section_ = std::move(section); }

  // Restore options: use (10, 10, 640, 480) when nothing usable is stored; show a stored
  // minimised window minimised without activation; force a show command regardless.
  void SetUseDefaultRect(bool use) { useDefaultRect_ = use; }
  void SetMinimizeNoActivate(bool noActivate) { minimizeNoActivate_ = noActivate; }
  void ForceShowCommand(std::optional<UINT> command) { forcedShow_ = command; }

  bool Save(HWND window) const;
  // Applies the stored placement; false when nothing usable was stored (the window then
  // keeps its own placement, unless the default rectangle was asked for).
  bool Restore(HWND window) const;

  static constexpr RECT kDefaultRect{10, 10, 640, 480};

 private:
  std::string section_;
  const control::RegistryProfile* profile_;
  bool useDefaultRect_ = false;
  bool minimizeNoActivate_ = false;
  std::optional<UINT> forcedShow_;
};

}  // namespace halvik::ui
