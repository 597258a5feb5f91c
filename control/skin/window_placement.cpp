/*
 * Saves a window's normal rectangle and its minimised and maximised flags to a registry profile,
 * and applies them again later. Save always writes the normal position, so a maximised window
 * still remembers the size it returns to. Restore starts from the window's current placement,
 * checks the stored rectangle against the work area and then chooses the show command. The flags
 * count only together with a usable rectangle.
 */
#include "control/skin/window_placement.h"

#include <cstdio>
#include <cstdlib>

namespace halvik::ui {
namespace {

constexpr const char* kRectKey = "Rect";
constexpr const char* kIconKey = "icon";
constexpr const char* kMaxKey = "max";

bool IntersectsWorkArea(const RECT& rect) {
  RECT work{}, common{};
  // If the work area cannot be read, the stored rectangle is treated as unusable.
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return false;
  return IntersectRect(&common, &work, &rect) != FALSE;
}

}  // namespace

std::string FormatPlacementRect(const RECT& rect) {
  char text[64];
  // Padding to four characters puts the numbers where the parser looks: (10, 10, 640, 480) becomes
  // "0010 0010 0640 0480". A number longer than four characters would shift those after it.
  snprintf(text, sizeof text, "%04d %04d %04d %04d", static_cast<int>(rect.left), static_cast<int>(rect.top),
           static_cast<int>(rect.right), static_cast<int>(rect.bottom));
  return text;
}

std::optional<RECT> ParsePlacementRect(const std::string& text) {
  // The last number starts at position 15; a shorter text holds no rectangle.
  if (text.size() <= 15) return std::nullopt;
  const auto at = [&text](size_t position) { return static_cast<LONG>(strtol(text.c_str() + position, nullptr, 10)); };
  return RECT{at(0), at(5), at(10), at(15)};
}

bool QS_CWindowSizeDataRegis::Save(HWND window) const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!window || !GetWindowPlacement(window, &placement)) return false;
  int icon = 0, max = 0;
  if (placement.showCmd == SW_SHOWMINIMIZED || IsIconic(window)) {
    icon = 1;
    // A minimised window can be due to return maximised, so icon and max may both be 1.
    max = (placement.flags & WPF_RESTORETOMAXIMIZED) ? 1 : 0;
  } else if (placement.showCmd == SW_SHOWMAXIMIZED || IsZoomed(window)) {
    max = 1;
  }
  const char* section = section_.c_str();
  return profile_->WriteString(section, kRectKey, FormatPlacementRect(placement.rcNormalPosition)) &&
         profile_->WriteInt(section, kIconKey, icon) && profile_->WriteInt(section, kMaxKey, max);
}

bool QS_CWindowSizeDataRegis::Restore(HWND window) const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!window || !GetWindowPlacement(window, &placement)) return false;
  const char* section = section_.c_str();
  std::optional<RECT> stored = ParsePlacementRect(profile_->GetString(section, kRectKey));
  if (stored && !IntersectsWorkArea(*stored)) stored.reset();
  if (!stored && !useDefaultRect_) return false;
  const bool usable = stored.has_value();
  placement.rcNormalPosition = usable ? *stored : kDefaultRect;
  const bool icon = usable && profile_->GetInt(section, kIconKey, 0) != 0;
  const bool max = usable && profile_->GetInt(section, kMaxKey, 0) != 0;
  placement.flags = 0;
  if (icon) {
    // A stored minimised state comes back minimised only when minimizeNoActivate_ is set;
    // otherwise the window opens normally.
    placement.showCmd = minimizeNoActivate_ ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
    if (max) placement.flags |= WPF_RESTORETOMAXIMIZED;
  } else if (max) {
    placement.showCmd = SW_SHOWMAXIMIZED;
  } else {
    placement.showCmd = SW_SHOWNORMAL;
  }
  if (forcedShow_) placement.showCmd = *forcedShow_;
  placement.ptMinPosition = POINT{-1, -1};
  placement.ptMaxPosition = POINT{-GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER)};
  // With the default rectangle the placement is applied, yet the result is false because nothing
  // stored was used.
  return SetWindowPlacement(window, &placement) != FALSE && usable;
}

}  // namespace halvik::ui
