// The camera client of camera_client.cpp (merrow_camera_client.exe beside the test), in a
// process of its own: while it runs, a client application holds the virtual camera.
#pragma once

#include <fstream>
#include <string>

#include "tests/support/test_support.h"

namespace halvik::test {

class CameraClient {
 public:
  struct Frame {
    int width = 0, height = 0;
    bool uniform = false;
    int blue = -1, green = -1, red = -1;                     // the first pixel
    int centreBlue = -1, centreGreen = -1, centreRed = -1;  // the pixel in the middle
  };

  bool Start() {
    tag_ = UniqueTag("client");
    return process_.Start("merrow_camera_client.exe", tag_) && WaitForNamedEvent(tag_ + "-ready", 30000);
  }
  // The next frame the client receives.
  Frame Next() {
    SetNamedEvent(tag_ + "-probe");
    Frame f;
    if (!WaitForNamedEvent(tag_ + "-answered", 15000)) return f;
    int uniform = 0;
    std::ifstream(TempFilePath(tag_ + ".txt")) >> f.width >> f.height >> uniform >> f.blue >> f.green >> f.red >> f.centreBlue >>
        f.centreGreen >> f.centreRed;
    f.uniform = uniform != 0;
    return f;
  }
  // Waits, frame by frame, until the camera delivers one uniform colour; false when the
  // client saw 40 frames without it.
  bool WaitForUniform(int blue, int green, int red) {
    for (int i = 0; i < 40; ++i) {
      const Frame f = Next();
      if (f.uniform && f.blue == blue && f.green == green && f.red == red) return true;
    }
    return false;
  }
  void Stop() {
    SetNamedEvent(tag_ + "-quit");
    process_.Wait(20000);
  }
  ~CameraClient() { Stop(); }

 private:
  std::string tag_;
  ChildProcess process_;
};

}  // namespace halvik::test
