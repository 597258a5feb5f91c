// The two words the shell and the toolbar check and grey their commands with. The
// capture-state word says what the engine is doing and what it captures; the menu-state
// word is derived from it and tells which of stop and play/pause is checked or greyed,
// and whether the camera is on air. Plain arithmetic, also built natively.
#pragma once

#include <cstdint>

namespace halvik::control {

// Capture-state word.
inline constexpr std::uint32_t kCapStopped = 0x1;
inline constexpr std::uint32_t kCapPaused = 0x2;
inline constexpr std::uint32_t kCapPlaying = 0x4;
inline constexpr std::uint32_t kCapWindowSource = 0x100;
inline constexpr std::uint32_t kCapRegionSource = 0x200;
inline constexpr std::uint32_t kCapMovieSource = 0x400;
inline constexpr std::uint32_t kCapNotExecuting = 0x1000;

// Menu-state word.
inline constexpr std::uint32_t kMenuCheckStop = 0x1;
inline constexpr std::uint32_t kMenuGreyStop = 0x2;
inline constexpr std::uint32_t kMenuCheckPlayPause = 0x10;
inline constexpr std::uint32_t kMenuGreyPlayPause = 0x20;
inline constexpr std::uint32_t kMenuOnAir = 0x40;

// `engineState` is the engine's public state (0 without an engine; only its bits 0x1,
// 0x2 and 0x4 count), `sourceKind` the kind of the current setting's source (1 window,
// 2 region, 3 movie), `executing` whether an engine exists and reports that it executes.
constexpr std::uint32_t CaptureStateWord(std::int32_t engineState, std::int32_t sourceKind, bool executing) {
  std::uint32_t word = static_cast<std::uint32_t>(engineState) & (kCapStopped | kCapPaused | kCapPlaying);
  switch (sourceKind) {
    case 1: word |= kCapWindowSource; break;
    case 2: word |= kCapRegionSource; break;
    case 3: word |= kCapMovieSource; break;
    default: break;
  }
  if (!executing) word |= kCapNotExecuting;
  return word;
}

constexpr std::uint32_t MenuStateWord(std::uint32_t captureWord) {
  const bool idle = (captureWord & kCapNotExecuting) != 0;
  std::uint32_t word = kMenuGreyStop;
  if (!idle && (captureWord & kCapStopped)) word = kMenuCheckStop | kMenuGreyStop;
  else if (!idle && (captureWord & (kCapPaused | kCapPlaying))) word = 0;
  if (idle) word += kMenuGreyPlayPause;
  else if (captureWord & kCapPlaying) word += kMenuCheckPlayPause;
  if (captureWord & kCapPlaying) word += kMenuOnAir;
  return word;
}

}  // namespace halvik::control
