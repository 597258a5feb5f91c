/*
 * Computes slider positions, time text, command states and layout from its arguments alone,
 * keeping no state between calls. The two seek conversions are inverses apart from truncation, and
 * the geometry functions work on half-open boxes whose right and bottom edges lie outside.
 */
#include "control/ui/toolbar_rules.h"

#include <cstdio>

namespace halvik::control::toolbar {
namespace {

constexpr int kCornerZone = 18;
constexpr int kEdgeZone = 5;

// Command ids of the toolbar and its menu.
enum : int {
  kStop = 3017,
  kPlayPause = 3018,
  kSelect = 3020,
  kPreview = 3022,
  kSeekBar = 3023,
};

}  // namespace

// The engine may report a position past the length (a movie whose length was probed short),
// and a slider message may carry any number: both are clamped to the scale before the
// double is converted, which would otherwise overflow.
int SliderPosition(std::uint32_t positionMs, std::uint32_t lengthMs) {
  if (lengthMs == 0) return 0;
  // In 32-bit integers the product would overflow for positions beyond 429496 ms, about seven
  // minutes.
  const double slider = static_cast<double>(positionMs) * kSeekScale / lengthMs;
  return slider >= kSeekScale ? kSeekScale : static_cast<int>(slider);
}

std::uint32_t SeekTarget(int sliderPosition, std::uint32_t lengthMs) {
  if (sliderPosition <= 0) return 0;
  // The end of the scale returns the exact length, so rounding cannot leave the target short of
  // it.
  if (sliderPosition >= kSeekScale) return lengthMs;
  return static_cast<std::uint32_t>(static_cast<double>(sliderPosition) * lengthMs / kSeekScale);
}

// The format must take exactly six int values, which is why the helpers convert their unsigned
// results to int.
std::string TimeText(const char* format, std::uint32_t positionMs, std::uint32_t lengthMs) {
  auto hours = [](std::uint32_t ms) { return static_cast<int>(ms / 3600000u); };
  auto minutes = [](std::uint32_t ms) { return static_cast<int>(ms % 3600000u / 60000u); };
  auto seconds = [](std::uint32_t ms) { return static_cast<int>((ms % 60000u) / 1000.0); };
  char text[96] = {};
  std::snprintf(text, sizeof text, format, hours(positionMs), minutes(positionMs), seconds(positionMs),
                hours(lengthMs), minutes(lengthMs), seconds(lengthMs));
  return text;
}

// Stop reads bits 0x1 (checked) and 0x2 (greyed), play/pause 0x10 and 0x20. A word of 0x03
// therefore shows stop checked but greyed, with play/pause available.
CommandState StateOf(int commandId, const ToolbarFacts& facts) {
  const std::uint32_t m = facts.menuState;
  switch (commandId) {
    case kStop:
      return {(m & 0x2) == 0, (m & 0x1) != 0};
    case kPlayPause:
      return {(m & 0x20) == 0, (m & 0x10) != 0};
    case kSelect:
      return {facts.engineExecuting, false};
    case kPreview:
      return {true, facts.previewShown};
    case kSeekBar:
      return {facts.engineExecuting && facts.sourceKind == 3, false};
    default:
      return {true, false};
  }
}

Box PreviewRect(const Box& client, Size left2021, Size top2020, Size right2022, Size band2019) {
  Box box;
  box.left = left2021.cx;
  box.top = top2020.cy;
  // Client width 400 with side pieces of 16 and 15 gives 16 + 400 - 15 - 16 = 385, a preview 369
  // wide.
  box.right = box.left + client.Width() - right2022.cx - left2021.cx;
  box.bottom = box.top + client.Height() - band2019.cy - top2020.cy;
  return box;
}

bool InResizeZone(const Box& client, int x, int y) {
  // Points outside must go first, since the tests below are one-sided and would count x = -3 as
  // near the left edge.
  if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) return false;
  const bool nearLeft = x < client.left + kCornerZone, nearRight = x >= client.right - kCornerZone;
  const bool nearTop = y < client.top + kCornerZone, nearBottom = y >= client.bottom - kCornerZone;
  if ((nearLeft || nearRight) && (nearTop || nearBottom)) return true;  // corner squares
  return x < client.left + kEdgeZone || x >= client.right - kEdgeZone || y < client.top + kEdgeZone ||
         y >= client.bottom - kEdgeZone;
}

}  // namespace halvik::control::toolbar
