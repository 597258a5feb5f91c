/*
 * Stores a window's normal rectangle and its minimised and maximised state in a registry profile
 * section, and applies them to a window later. Save and Restore share the three value names below,
 * and the rectangle passes through the text functions of placement_text.h. Restore trusts the two
 * state values only when the rectangle parses and meets the work area; otherwise it uses the
 * default rectangle or leaves the window alone.
 */
#include "control/profile/window_placement.h"

#include "control/profile/placement_text.h"

namespace halvik::control {
namespace {

constexpr const char* kRectKey = "Rect";
constexpr const char* kIconKey = "icon";
constexpr const char* kMaxKey = "max";

// SPI_GETWORKAREA gives the work area of the primary monitor. One common pixel is enough, but
// touching edges do not count: with a work area ending at 1920, a rectangle whose left edge is
// 1920 does not meet it.
bool MeetsWorkArea(const RECT& rect) {
  RECT work{};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return false;
  RECT common{};
  return IntersectRect(&common, &rect, &work) != FALSE;
}

}  // namespace

bool QS_CWindowSizeDataRegis::Save(HWND window) const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement)) return false;
  int icon = 0;
  int max = 0;
  if (placement.showCmd == SW_SHOWMINIMIZED || IsIconic(window)) {
    icon = 1;
    // A minimised window may have been maximised before; the flag keeps that, so "icon" and "max"
    // can both be 1.
    max = (placement.flags & WPF_RESTORETOMAXIMIZED) ? 1 : 0;
  } else if (placement.showCmd == SW_SHOWMAXIMIZED || IsZoomed(window)) {
    max = 1;
  }
  const char* section = section_.c_str();
  // Stops at the first write that fails, so the values before it may already be stored when this
  // returns false.
  return profile_->WriteString(section, kRectKey, FormatPlacementRect(placement.rcNormalPosition)) &&
         profile_->WriteInt(section, kIconKey, icon) && profile_->WriteInt(section, kMaxKey, max);
}

bool QS_CWindowSizeDataRegis::Restore(HWND window) const {
  const char* section = section_.c_str();
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  placement.ptMinPosition = {-1, -1};
  placement.ptMaxPosition = {-GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER)};

  RECT stored{};
  if (ParsePlacementRect(profile_->GetString(section, kRectKey, ""), stored) && MeetsWorkArea(stored)) {
    placement.rcNormalPosition = stored;
    const bool icon = profile_->GetInt(section, kIconKey, 0) != 0;
    const bool max = profile_->GetInt(section, kMaxKey, 0) != 0;
    if (icon) {
      placement.showCmd = allowMinimized_ ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
      if (max) placement.flags = WPF_RESTORETOMAXIMIZED;
    } else {
      placement.showCmd = max ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
  } else if (useDefaultRect_) {
    placement.rcNormalPosition = defaultRect_;
    placement.showCmd = SW_SHOWNORMAL;
  } else {
    return false;
  }
  // Reached only with a usable rectangle; a forced command alone does not make Restore act.
  if (forcedShow_ != 0) placement.showCmd = forcedShow_;
  return SetWindowPlacement(window, &placement) != FALSE;
}

}  // namespace halvik::control
