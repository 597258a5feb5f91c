// A frame sender in its own process for the camera tests, the benchmark and the demo:
// pushes numbered frames through Sorrel.dll as the engine would.
//   camera_sender <tag> <width>x<height>x<bit> <script>
// Script: groups of frame numbers, "1,2,3/4/5": each group is sent, then the event
// "<tag>-sent<k>" is set and the sender waits for "<tag>-go<k>" before the next group.
// Or "stream:<count>:<fps>": <count> frames at <fps> (whole milliseconds apart, as the
// engine sends them), each stamped with its number and send time (performance counter)
// in its first 12 bytes; then "<tag>-sent1", wait "-go1". Or "pattern:<count>:<fps>": a
// moving test pattern, ending without waiting. Or "steady:<number>:<count>:<fps>": the
// same numbered frame again and again. Or "still:<number>:<count>": the engine while
// capture is stopped, in the still-image state and sending that frame every 100 ms.
// "<tag>-ready" is set once the sender is open; before the first frame the sender waits
// (up to 60 s) for a camera to be opened.
// Exit code 0, or 2 for bad arguments, 3 when no sender could be opened.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "camera/tests/frames.h"
#include "sender/sorrel.h"

namespace {

using halvik::CamVideoInfo;

// The handle stays open until the process ends: a named event lives only while someone
// holds it, and the test may open it only after it was set.
void SetEvent(const std::string& name) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  if (event) ::SetEvent(event);
}

bool WaitEvent(const std::string& name) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  if (!event) return false;
  const bool set = WaitForSingleObject(event, 120000) == WAIT_OBJECT_0;
  CloseHandle(event);
  return set;
}

std::vector<std::uint8_t> Frame(const CamVideoInfo& info, int number) {
  if (info.bit == 24) return halvik::test::NumberedFrame(info.width, info.height, number);
  return std::vector<std::uint8_t>(static_cast<size_t>(info.width) * info.height * (info.bit / 8), 0x77);
}

// Moving colour bars with a white square that travels across the picture.
void PaintPattern(std::vector<std::uint8_t>& pixels, int width, int height, int index) {
  static const std::uint8_t bars[7][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                          {255, 0, 255},   {0, 0, 255},   {255, 0, 0}};
  const int shift = index * 8;
  const int square = height / 4;
  const int squareX = (index * 12) % (width - square);
  const int squareY = height / 2 - square / 2;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels.data() + static_cast<size_t>(y) * halvik::FrameStride(width);
    const int pictureY = height - 1 - y;  // rows are stored bottom-up
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* bar = bars[((x + shift) * 7 / width) % 7];
      const bool inSquare = x >= squareX && x < squareX + square && pictureY >= squareY && pictureY < squareY + square;
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = inSquare ? 32 : bar[c];
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CamVideoInfo info{};
  if (argc != 4 || std::sscanf(argv[2], "%dx%dx%d", &info.width, &info.height, &info.bit) != 3) return 2;
  const std::string tag = argv[1];
  const std::string script = argv[3];
  info.fps = 30;

  int param[8] = {};
  void* sender = nullptr;
  for (int attempt = 0; attempt < 100 && !sender; ++attempt) {  // a previous sender may still be closing
    sender = Sorrel_Initialize(param);
    if (!sender) Sleep(50);
  }
  if (!sender) return 3;
  SetEvent(tag + "-ready");
  for (int i = 0; i < 600 && !FindWindowExA(nullptr, nullptr, halvik::kReceiverWindowClass, nullptr); ++i) Sleep(100);

  int count = 0, fps = 0, steady = 0;
  const bool still = std::sscanf(script.c_str(), "still:%d:%d", &steady, &count) == 2;
  if (still) fps = 10;
  if (still || std::sscanf(script.c_str(), "stream:%d:%d", &count, &fps) == 2 ||
      std::sscanf(script.c_str(), "pattern:%d:%d", &count, &fps) == 2 ||
      std::sscanf(script.c_str(), "steady:%d:%d:%d", &steady, &count, &fps) == 3) {
    if (fps <= 0 || count < 0) return 2;
    const bool pattern = script.rfind("pattern:", 0) == 0;
    const bool stamped = script.rfind("stream:", 0) == 0;
    info.fps = fps;
    Sorrel_SetFormat(sender, &info);
    if (still) Sorrel_SetState(sender, SORREL_STATE_STILL_IMAGE);
    std::vector<std::uint8_t> frame = Frame(info, steady);
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int delivered = 0;
    LONGLONG sendTicks = 0;  // time spent in Sorrel_SetData, for the benchmarks
    for (int i = 1; i <= count; ++i) {
      // Paced by the clock, not by the time each send took, at the period the engine
      // and the camera use: whole milliseconds (41 ms at 24 fps).
      const LONGLONG periodMs = static_cast<LONGLONG>(1000.0 / fps);
      const LONGLONG due = start.QuadPart + frequency.QuadPart * (i - 1) * periodMs / 1000;
      for (QueryPerformanceCounter(&now); now.QuadPart < due; QueryPerformanceCounter(&now)) {
        const LONGLONG leftMs = (due - now.QuadPart) * 1000 / frequency.QuadPart;
        Sleep(leftMs > 1 ? static_cast<DWORD>(leftMs - 1) : 0);
      }
      if (pattern) {
        PaintPattern(frame, info.width, info.height, i);
      } else if (stamped) {
        QueryPerformanceCounter(&now);
        std::memcpy(frame.data(), &now.QuadPart, 8);
        std::memcpy(frame.data() + 8, &i, 4);
      }
      LARGE_INTEGER before, after;
      QueryPerformanceCounter(&before);
      delivered += Sorrel_SetData(sender, frame.data(), static_cast<unsigned>(frame.size()), &info);
      QueryPerformanceCounter(&after);
      sendTicks += after.QuadPart - before.QuadPart;
    }
    std::printf("sent %d frames, %d delivered; Sorrel_SetData %.3f ms a frame\n", count, delivered,
                count ? 1000.0 * static_cast<double>(sendTicks) / static_cast<double>(frequency.QuadPart) / count : 0.0);
    std::fflush(stdout);
    SetEvent(tag + "-sent1");
    if (!pattern) WaitEvent(tag + "-go1");  // the demo's pattern ends on its own
  } else {
    int group = 1;
    size_t at = 0;
    while (at <= script.size()) {
      const size_t end = script.find('/', at);
      const std::string numbers = script.substr(at, end == std::string::npos ? std::string::npos : end - at);
      size_t pos = 0;
      while (pos < numbers.size()) {
        const int number = std::atoi(numbers.c_str() + pos);
        const std::vector<std::uint8_t> frame = Frame(info, number);
        Sorrel_SetData(sender, frame.data(), static_cast<unsigned>(frame.size()), &info);
        const size_t comma = numbers.find(',', pos);
        pos = comma == std::string::npos ? numbers.size() : comma + 1;
      }
      SetEvent(tag + "-sent" + std::to_string(group));
      if (!WaitEvent(tag + "-go" + std::to_string(group))) break;
      ++group;
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  Sorrel_UnInitialize(sender);
  return 0;
}
