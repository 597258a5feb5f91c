// Demo of the frame sender: a receiver window in another process (the stand-in for the
// camera until the camera module exists) gets two seconds of 640 x 480 frames at 24 fps
// through Sorrel.dll, and the demo prints what was delivered.
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "sender/sorrel.h"
#include "tests/support/test_support.h"

namespace {

using namespace halvik;

// Sorrel refuses to start unless the camera is registered; regsvr32 of the camera
// module will write this entry, the demo writes it for now.
void EnsureCameraEntry() {
  UniqueRegKey key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kCameraCategoryInstanceKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key.Get(), "FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kCameraFriendlyName),
                 sizeof kCameraFriendlyName);
}

// A frame with a white bar that moves one step per frame over a blue background.
void PaintFrame(std::vector<unsigned char>& pixels, int width, int height, int index) {
  const int bar = (index * 16) % width;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pixels.data() + static_cast<size_t>(y) * FrameStride(width);
    for (int x = 0; x < width; ++x) {
      const bool lit = x >= bar && x < bar + 32;
      row[x * 3 + 0] = lit ? 255 : 160;
      row[x * 3 + 1] = lit ? 255 : 64;
      row[x * 3 + 2] = lit ? 255 : 32;
    }
  }
}

}  // namespace

int main() {
  EnsureCameraEntry();
  char tempDir[MAX_PATH];
  GetTempPathA(MAX_PATH, tempDir);
  const std::string tag = test::UniqueTag("demo");
  const std::string log = std::string(tempDir) + tag + ".log";

  test::ChildProcess receiver;
  if (!receiver.Start("test_receiver.exe", tag + " \"" + log + "\"") ||
      !test::WaitForNamedEvent(tag + "-ready", 20000)) {
    std::printf("demo: the receiver did not start\n");
    return 1;
  }

  int param[8] = {};
  void* sender = Sorrel_Initialize(param);
  if (!sender) {
    std::printf("demo: Sorrel_Initialize failed\n");
    return 1;
  }
  const CamVideoInfo format{640, 480, 24, 24};
  Sorrel_SetFormat(sender, &format);
  std::printf("Sorrel_SetFormat: 640 x 480, 24 bits, 24 fps written to HKCU\\%s\n", kCameraSettingsKey);

  std::vector<unsigned char> pixels(FramePayloadSize(format.width, format.height));
  const int frames = 48;
  int delivered = 0;
  const DWORD start = GetTickCount();
  for (int i = 0; i < frames; ++i) {
    PaintFrame(pixels, format.width, format.height, i);
    delivered += Sorrel_SetData(sender, pixels.data(), static_cast<unsigned>(pixels.size()), &format);
    Sleep(1000 / format.fps);
  }
  const DWORD elapsed = GetTickCount() - start;

  CamVideoInfo reported{};
  const int asked = Sorrel_GetExecuteInfo(sender, &reported);
  Sorrel_UnInitialize(sender);
  test::SetNamedEvent(tag + "-quit");
  receiver.Wait(10000);

  std::map<std::string, int> kinds;
  for (const std::string& line : test::ReadLines(log)) kinds[line.substr(0, line.find(' '))]++;
  DeleteFileA(log.c_str());

  std::printf("sent %d frames of %u bytes in %lu ms; receiver acknowledged %d\n", frames,
              static_cast<unsigned>(pixels.size()), static_cast<unsigned long>(elapsed), delivered);
  std::printf("receiver saw: %d format announcement(s), %d frame(s), %d format queries\n", kinds["code=1"],
              kinds["code=0"], kinds["code=10"] + kinds["code=11"] + kinds["code=12"] + kinds["code=13"]);
  if (asked)
    std::printf("receiver reports its output as %d x %d, %d bits, %d fps\n", reported.width, reported.height,
                reported.bit, reported.fps);
  return delivered == frames ? 0 : 1;
}
