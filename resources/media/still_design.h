// The still image the camera shows while capture is stopped ("CapBackImage.bmp"):
// 640 x 480, a calm dark-blue ground with a paused-camera emblem, the product name and
// the status line. The texts come in as masks rendered with the Japanese font.
#pragma once
#include "picture.h"

namespace media {

constexpr int kStillWidth = 640;
constexpr int kStillHeight = 480;

struct StillTexts {
  GrayMask title;   // "Halvik VirtualCam"
  GrayMask status;  // "キャプチャ停止中"
  GrayMask hint;    // a short explanation below
};

RgbPicture DrawStill(const StillTexts& texts);

}  // namespace media
