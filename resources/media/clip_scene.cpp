/*
 * Draws each frame of a looping animation from formulas and packs the frames into a clip. MakeClip
 * asks DrawClipFrame for one frame per index, run-length codes it and appends it. A frame depends
 * only on fps and index, so frames can be drawn in any order. The drawing helpers write palette
 * indices, which BuildPalette must give their colours, and later layers overwrite earlier ones.
 */
#include "clip_scene.h"

#include <cmath>
#include <numbers>

#include "rle8.h"
#include "shapes.h"

namespace media {
namespace {

// Palette layout: a sky gradient, then the flat colours of the scene.
constexpr int kSkyShades = 64;
enum : std::uint8_t {
  // The flat colours follow the gradient directly, so they take indices 64 to 71, and changing
  // kSkyShades moves them all.
  kGround = kSkyShades,
  kTrack,
  kShadow,
  kBall,
  kBallLight,
  kRotorBlade,
  kRotorHub,
  kTick,
};

constexpr int kGroundTop = 160;
constexpr double kBallRadius = 16;

Palette BuildPalette() {
  Palette p{};
  for (int i = 0; i < kSkyShades; ++i) {
    // Dividing by 63 rather than 64 makes the last shade hit the end colour exactly. At i = 21, t
    // is 1/3 and red is 156 + 72/3 = 180.
    const double t = i / (kSkyShades - 1.0);
    auto lerp = [t](int a, int b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
    p[i] = {lerp(0x9c, 0xe4), lerp(0xc4, 0xee), lerp(0xe8, 0xf7)};
  }
  p[kGround] = {0x5d, 0x7b, 0x62};
  p[kTrack] = {0x47, 0x60, 0x4b};
  p[kShadow] = {0x4a, 0x62, 0x4e};
  p[kBall] = {0xe8, 0x7a, 0x2e};
  p[kBallLight] = {0xf6, 0xb2, 0x78};
  p[kRotorBlade] = {0x35, 0x55, 0x7a};
  p[kRotorHub] = {0x1f, 0x33, 0x4a};
  p[kTick] = {0xff, 0xff, 0xff};
  return p;
}

// Frame in top-down order while drawing.
struct IndexFrame {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(kClipWidth) * kClipHeight);

  // Does no range check: x and y must lie inside the frame.
  void Set(int x, int y, std::uint8_t value) { pixels[static_cast<std::size_t>(y) * kClipWidth + x] = value; }
  // Crisp edges keep the frames to a few runs per row.
  void Paint(const Shape& shape, std::uint8_t value) {
    for (int y = shape.Y0(); y < shape.Y1(kClipHeight); ++y)
      for (int x = shape.X0(); x < shape.X1(kClipWidth); ++x)
        if (Coverage(shape, x, y) >= 0.5) Set(x, y, value);
  }
};

void DrawBackground(IndexFrame& frame) {
  for (int y = 0; y < kClipHeight; ++y) {
    // Integer scaling maps row 0 to shade 0 and row 159 to shade 63; row 80 gives 5040 / 159 = 31.
    const std::uint8_t shade =
        y < kGroundTop ? static_cast<std::uint8_t>(y * (kSkyShades - 1) / (kGroundTop - 1)) : std::uint8_t{kGround};
    for (int x = 0; x < kClipWidth; ++x) frame.Set(x, y, shade);
  }
  for (int x = 0; x < kClipWidth; ++x) frame.Set(x, kGroundTop + 8, kTrack);
  // Ticks along the track make the ball's steps easy to judge.
  for (int x = 20; x < kClipWidth; x += 20)
    for (int y = kGroundTop + 5; y < kGroundTop + 12; ++y) frame.Set(x, y, kTick);
}

// phase: 0..1 over the loop. The ball goes right and back once while bouncing four times.
void DrawBall(IndexFrame& frame, double phase) {
  constexpr double kPi = std::numbers::pi;
  const double left = 30, right = kClipWidth - 30;
  // The cosine eases x from 30 at phase 0 to 270 at phase 0.5 and back.
  const double x = left + (right - left) * (1 - std::cos(2 * kPi * phase)) / 2;
  // At y = 152 the ball's lowest point is 168, the track row.
  const double floorY = kGroundTop + 8 - kBallRadius;
  // The absolute sine is zero at every quarter of the loop and lifts the ball by 90 to y = 62 in
  // between.
  const double y = floorY - 90 * std::abs(std::sin(4 * kPi * phase));
  frame.Paint(RoundBox(x - 14, kGroundTop + 6, x + 14, kGroundTop + 11, 2.5), kShadow);
  frame.Paint(Circle(x, y, kBallRadius), kBall);
  frame.Paint(Circle(x - 5, y - 5, 5), kBallLight);
}

// Three blades, one turn per second, in the upper right corner.
void DrawRotor(IndexFrame& frame, double phase) {
  constexpr double kPi = std::numbers::pi;
  const double cx = 246, cy = 52;
  for (int blade = 0; blade < 3; ++blade) {
    // Two whole turns per loop bring the blades back to their starting angles.
    const double angle = 2 * kPi * (2 * phase + blade / 3.0);
    frame.Paint(Spoke(cx, cy, angle, 36, 5), kRotorBlade);
  }
  frame.Paint(Circle(cx, cy, 8), kRotorHub);
}

}  // namespace

const Palette& ClipPalette() {
  static const Palette palette = BuildPalette();
  return palette;
}

std::vector<std::uint8_t> DrawClipFrame(int fps, int index) {
  const int frameCount = static_cast<int>(std::lround(fps * kClipSeconds));
  // Phase stays below 1, so the first frame is not repeated at the end: at 10 fps the last is
  // 19/20. The frame count must not be zero here.
  const double phase = static_cast<double>(index % frameCount) / frameCount;
  IndexFrame frame;
  DrawBackground(frame);
  DrawRotor(frame, phase);
  DrawBall(frame, phase);
  // The bitmap wants the bottom row first.
  std::vector<std::uint8_t> bottomUp(frame.pixels.size());
  for (int y = 0; y < kClipHeight; ++y)
    std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kClipWidth, kClipWidth,
                bottomUp.begin() + static_cast<std::ptrdiff_t>(kClipHeight - 1 - y) * kClipWidth);
  return bottomUp;
}

AviClip MakeClip(int fps) {
  AviClip clip;
  clip.width = kClipWidth;
  clip.height = kClipHeight;
  clip.fps = fps;
  clip.palette = ClipPalette();
  const int frameCount = static_cast<int>(std::lround(fps * kClipSeconds));
  for (int i = 0; i < frameCount; ++i) clip.frames.push_back(EncodeRle8(DrawClipFrame(fps, i), kClipWidth, kClipHeight));
  return clip;
}

}  // namespace media
