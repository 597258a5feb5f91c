// A minimal AVI file writer for the quality clips of the setup wizard: one video stream
// of 8-bit palette frames, RLE8-coded and bottom-up, each a key frame, with an index.
// That is the form the animation common control plays by itself.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "le_bytes.h"

namespace media {

struct PaletteEntry {
  std::uint8_t red, green, blue;
};
using Palette = std::array<PaletteEntry, 256>;

struct AviClip {
  int width = 0;
  int height = 0;
  int fps = 0;
  Palette palette{};
  std::vector<Bytes> frames;  // RLE8 streams, see rle8.h
};

// The whole file. Chunk sizes, frame counts and buffer sizes are taken from the clip.
Bytes BuildAvi(const AviClip& clip);

}  // namespace media
