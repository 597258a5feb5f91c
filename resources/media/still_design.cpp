/*
 * Composes the still from back to front: the ground sets each pixel outright, then the emblem, the
 * texts and a thin rule are blended over it. The ground must therefore come first, since it would
 * erase anything drawn earlier. Vertical positions are fixed, while the texts are centred by the
 * width of their masks.
 */
#include "still_design.h"

#include <cmath>

namespace media {
namespace {

constexpr Rgb kTop{0x24, 0x33, 0x45};
constexpr Rgb kBottom{0x12, 0x1a, 0x25};
constexpr Rgb kGlow{0x3a, 0x52, 0x6e};
constexpr Rgb kEmblem{0x9d, 0xb6, 0xcf};
constexpr Rgb kLens{0x1b, 0x27, 0x35};
constexpr Rgb kAccent{0x6f, 0xb3, 0xdc};
constexpr Rgb kTitle{0xf1, 0xf4, 0xf8};
constexpr Rgb kHint{0x8a, 0x9c, 0xb0};

constexpr double kEmblemX = kStillWidth / 2.0;
constexpr double kEmblemY = 150;

// Vertical gradient with a soft light behind the emblem.
void PaintGround(RgbPicture& picture) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const Rgb base = Mix(kTop, kBottom, y / (picture.height - 1.0));
      // The factor 1.3 flattens the glow into an ellipse that fades out 260 pixels to the sides
      // but 200 above and below; at its centre the glow colour has a share of 0.55.
      const double d = std::hypot(x + 0.5 - kEmblemX, (y + 0.5 - kEmblemY) * 1.3) / 260.0;
      picture.At(x, y) = Mix(base, kGlow, std::max(0.0, 1.0 - d) * 0.55);
    }
}

// A camera body with its lens, and pause bars in the lens.
void PaintEmblem(RgbPicture& picture) {
  const double cx = kEmblemX, cy = kEmblemY;
  // Reaches 6 pixels below the top edge of the body, which is painted next in the same colour, so
  // the two join without a gap.
  picture.Paint(RoundBox(cx - 36, cy - 62, cx + 10, cy - 44, 5), kEmblem);      // viewfinder
  picture.Paint(RoundBox(cx - 80, cy - 50, cx + 80, cy + 50, 16), kEmblem);     // body
  picture.Paint(Circle(cx + 56, cy - 32, 5), kLens);                            // lamp, off
  picture.Paint(Circle(cx, cy + 2, 38), kLens);                                 // lens
  picture.Paint(Ring(cx, cy + 2, 30, 33), kEmblem, 0.6);                        // lens rim
  picture.Paint(RoundBox(cx - 12, cy - 13, cx - 4, cy + 17, 2), kAccent);       // pause
  picture.Paint(RoundBox(cx + 4, cy - 13, cx + 12, cy + 17, 2), kAccent);
}

void PaintCentred(RgbPicture& picture, const GrayMask& mask, int top, Rgb colour) {
  // A mask wider than the picture gets a negative left and loses both edges to the clipping in
  // Blend.
  PaintMask(picture, mask, (picture.width - mask.width) / 2, top, colour);
}

}  // namespace

RgbPicture DrawStill(const StillTexts& texts) {
  RgbPicture picture(kStillWidth, kStillHeight);
  PaintGround(picture);
  PaintEmblem(picture);
  PaintCentred(picture, texts.title, 240, kTitle);
  picture.Paint(Box(kStillWidth / 2.0 - 120, 300, kStillWidth / 2.0 + 120, 302), kAccent, 0.8);
  PaintCentred(picture, texts.status, 318, kAccent);
  PaintCentred(picture, texts.hint, 380, kHint);
  return picture;
}

}  // namespace media
