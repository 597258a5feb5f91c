// The quality clips of the setup wizard: the same two seconds of motion (a ball bouncing
// across a track and a spinning rotor) sampled at 10, 24 or 30 frames per second, so the
// difference in smoothness is what the user sees. 300 x 206 palette frames.
#pragma once
#include <cstdint>
#include <vector>

#include "avi_writer.h"

namespace media {

constexpr int kClipWidth = 300;
constexpr int kClipHeight = 206;
constexpr double kClipSeconds = 2.0;

// Palette of every clip.
const Palette& ClipPalette();

// Frame `index` of the clip at `fps`: palette indices, rows bottom-up. The motion repeats
// exactly after kClipSeconds, so the clip loops without a jump.
std::vector<std::uint8_t> DrawClipFrame(int fps, int index);

// The whole clip, coded for the AVI writer.
AviClip MakeClip(int fps);

}  // namespace media
