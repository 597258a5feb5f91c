// The playback toolbar's arithmetic and state rules, as plain functions: the seek scale,
// the time text, which buttons are enabled or checked for a menu-state word, where every
// element goes for a client size, and the resize zones of its hit test. The toolbar
// window applies them; they are built natively too.
#pragma once

#include <cstdint>
#include <string>

namespace halvik::control::toolbar {

// Seek bar scale: the slider runs 0..10000 over the movie's length.
inline constexpr int kSeekScale = 10000;
inline constexpr int kSeekPage = 1000;

// Slider position for a play position; lengths and positions are unsigned milliseconds
// (the engine reports 0xFFFFFFFF as the length of a live source). Length 0 gives 0.
int SliderPosition(std::uint32_t positionMs, std::uint32_t lengthMs);
// Play position in milliseconds for a slider position.
std::uint32_t SeekTarget(int sliderPosition, std::uint32_t lengthMs);

// "%02d:%02d:%02d/%02d:%02d:%02d" filled with position then length.
std::string TimeText(const char* format, std::uint32_t positionMs, std::uint32_t lengthMs);

// What the state rules say about one command id.
struct CommandState {
  bool enabled = true;
  bool checked = false;
};

struct ToolbarFacts {
  std::uint32_t menuState = 0;  // the engine wrapper's menu-state word
  bool engineExecuting = false;
  int sourceKind = 0;           // 1 window, 2 desktop region, 3 movie file
  bool previewShown = true;
};

CommandState StateOf(int commandId, const ToolbarFacts& facts);

// Plain rectangle and sizes, so the rules need no window headers.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
struct Size {
  int cx = 0, cy = 0;
};

// The preview window inside the frame: left of it the frame piece 2021, above it 2020,
// right of it 2022, below it the bottom band (2019).
Box PreviewRect(const Box& client, Size left2021, Size top2020, Size right2022, Size band2019);

// Hit test of a non-maximised toolbar: true when the point lies in a resize zone (corner
// squares of 18 x 18 pixels, edge strips 5 pixels thick) of the client rectangle.
bool InResizeZone(const Box& client, int x, int y);

}  // namespace halvik::control::toolbar
