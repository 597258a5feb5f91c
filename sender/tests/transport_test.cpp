// The format rules a new camera pin applies to what the registry holds.
#include <gtest/gtest.h>

#include "transport/camera_transport.h"

namespace halvik {
namespace {

// A refused size or bit depth drops the stored rate as well: 1024x768 at 15 gives 640x480 at 30,
// not at 15. A rate out of range is adjusted on its own and the size kept: 0 becomes 30, 75
// becomes 60.
TEST(CameraTransport, StartFormatFromStoredSettings) {
  using S = StoredCameraSettings;
  // The wrapping height is 2^28 + 480, so 640 times it equals 640 x 480 modulo 2^32; a check made
  // on a 32-bit product would let it through.
  struct Case {
    const char* what;
    S stored;
    CamVideoInfo expected;
  } cases[] = {
      {"key absent", S{}, {640, 480, 24, 30}},
      {"720x480 at 15", S{true, 720, 480, 24, 15}, {720, 480, 24, 15}},
      {"1280x720 at 60", S{true, 1280, 720, 24, 60}, {1280, 720, 24, 60}},
      {"1920x1080 at 30", S{true, 1920, 1080, 24, 30}, {1920, 1080, 24, 30}},
      {"HD sizes swapped", S{true, 720, 1280, 24, 30}, {640, 480, 24, 30}},
      {"1920x1200", S{true, 1920, 1200, 24, 30}, {640, 480, 24, 30}},
      {"fps 0 means 30", S{true, 640, 480, 24, 0}, {640, 480, 24, 30}},
      {"fps above 60", S{true, 640, 480, 24, 75}, {640, 480, 24, 60}},
      {"fps -1 as unsigned", S{true, 640, 480, 24, 0xFFFFFFFFu}, {640, 480, 24, 60}},
      {"size not offered", S{true, 1024, 768, 24, 15}, {640, 480, 24, 30}},
      {"32 bits refused", S{true, 640, 480, 32, 15}, {640, 480, 24, 30}},
      {"only fps stored", S{true, {}, {}, {}, 10}, {640, 480, 24, 10}},
      {"smallest size", S{true, 80, 60, 24, 1}, {80, 60, 24, 1}},
      {"wrong aspect", S{true, 80, 120, 24, 30}, {640, 480, 24, 30}},
      {"nine steps too big", S{true, 720, 540, 24, 30}, {640, 480, 24, 30}},
      {"zero size", S{true, 0, 0, 24, 30}, {640, 480, 24, 30}},
      {"height wrapping to 640 x 480 in 32 bits", S{true, 640, 268435936u, 24, 30}, {640, 480, 24, 30}},
      {"largest height", S{true, 640, 0xFFFFFFFFu, 24, 30}, {640, 480, 24, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CamVideoInfo got = DecideCameraFormat(c.stored);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.bit, c.expected.bit);
    EXPECT_EQ(got.fps, c.expected.fps);
  }
}

// Three bytes per pixel, rounded up to a multiple of four: 5 pixels take 15 bytes and give 16,
// while 640 pixels take 1920 and need no padding.
TEST(CameraTransport, RowsArePaddedToFourBytes) {
  EXPECT_EQ(FrameStride(640), 1920u);
  EXPECT_EQ(FrameStride(1), 4u);
  EXPECT_EQ(FrameStride(5), 16u);
  // A row of 720 pixels is 2160 bytes, already a multiple of four, times 480 rows.
  EXPECT_EQ(FramePayloadSize(720, 480), 1036800u);
}

}  // namespace
}  // namespace halvik
