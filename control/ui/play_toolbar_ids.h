// The playback toolbar's numbers, named once for its window, layout, painting and
// commands: the control and menu command ids of dialog 2007 and menu 2016, the skin faces
// of its buttons and seek bar, its timers, and the library resources it reads.
#pragma once

#include <windows.h>

namespace halvik::control::toolbar {

// Controls of dialog 2007, and the commands of the toolbar's menu (2016).
enum ControlId : int {
  kStop = 3017,
  kPlayPause = 3018,
  kSettings = 3019,
  kSelect = 3020,
  kQuit = 3021,
  kPreviewToggle = 3022,
  kSeekBar = 3023,
  kPreviewPlaceholder = 3024,
  kHide = 3025,
  kWizard = 3026,
  kOnAir = 3042,
  kTimeText = 3044,
  kHelp = 3049,
  kVersion = 3050,
  kOpenProfile = 3051,
  kSaveProfile = 3052,
};

// The buttons whose string of the same id is their tooltip.
inline constexpr int kTooltipIds[] = {kStop, kPlayPause, kSettings, kSelect, kQuit, kPreviewToggle, kHide, kWizard};

// A skinned button's faces: normal, pressed, disabled, hover.
struct ButtonFaces {
  UINT normal, pressed, disabled, hover;
};
struct ButtonSkin {
  int id;
  ButtonFaces faces;
};
// The plain skinned buttons.
inline constexpr ButtonSkin kButtonSkins[] = {
    {kStop, {2045, 2046, 2048, 2047}},       {kWizard, {2049, 2050, 2051, 2052}},
    {kSelect, {2057, 2058, 2059, 2060}},     {kSettings, {2053, 2054, 2055, 2056}},
    {kPreviewToggle, {2023, 2026, 2028, 2027}}, {kHide, {2030, 2029, 2032, 2031}},
    {kQuit, {2033, 2034, 2036, 2035}},
};
// Start/pause: one face set while unchecked (stopped or paused), one while checked (playing).
inline constexpr ButtonFaces kPlayPauseUnchecked{2037, 2038, 2039, 2040};
inline constexpr ButtonFaces kPlayPauseChecked{2041, 2042, 2043, 2044};

// The seek bar's skin pieces.
struct SliderSkin {
  UINT leftCap, rightCap, middle, thumb, fill;
};
inline constexpr SliderSkin kSeekBarSkin{2064, 2065, 2066, 2067, 2069};

// Timers: the seek bar and time text follow the play position, the buttons follow the
// state words, both every 100 ms; the resizer's drag timer is its own.
inline constexpr UINT_PTR kPositionTimer = 221;
inline constexpr UINT_PTR kRefreshTimer = 222;
inline constexpr UINT_PTR kResizeTimer = 1000;
inline constexpr UINT kPollPeriodMs = 100;

// Library resources: the context menu, the time text's format and the text font's face.
inline constexpr UINT kToolbarMenu = 2016;
inline constexpr UINT kTimeFormatString = 1042;
inline constexpr UINT kFontFaceString = 1052;

}  // namespace halvik::control::toolbar
