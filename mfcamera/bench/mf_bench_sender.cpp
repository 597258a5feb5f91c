// The sender process of mf_bench: publishes numbered frames through Sorrel.dll as the
// engine would, and writes each frame's send time (performance counter) into the
// bench's table, so the bench can tell every sample's latency.
//   mf_bench_sender <tag> <width> <height> <count> <fps>
// The number is drawn as 16 bits across the picture's top rows, white for 1 and black
// for 0, which survives the camera's conversion to NV12 (frame 0 is never sent, so a
// no-signal or black picture reads as no frame). The table is the mapping "<tag>-times"
// (count + 1 counter values) that the bench made; "<tag>-ready" is set once the sender
// is open, "<tag>-sent" after the last frame, and the sender then waits for "<tag>-go".
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "engine/win/sender_handle.h"
#include "mfcamera/bench/mf_bench_frames.h"

namespace {

using halvik::CamVideoInfo;

// Kept open until the process ends: a named event lives only while someone holds it.
void Signal(const std::string& name) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  if (event) SetEvent(event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  const std::string tag = argv[1];
  const CamVideoInfo info{std::atoi(argv[2]), std::atoi(argv[3]), 24, std::atoi(argv[5])};
  const int count = std::atoi(argv[4]);
  if (info.width < 16 || info.height < 16 || info.fps <= 0 || count <= 0) return 2;

  halvik::UniqueHandle mapping(OpenFileMappingA(FILE_MAP_WRITE, FALSE, (tag + "-times").c_str()));
  auto* sent = mapping ? static_cast<LONGLONG*>(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
  if (!sent) return 3;

  void* sender = halvik::engine::OpenSender();
  for (int attempt = 0; attempt < 100 && !sender; ++attempt, sender = halvik::engine::OpenSender())
    Sleep(50);  // the previous case's sender may still be closing
  if (!sender) return 3;
  Sorrel_SetFormat(sender, &info);
  Signal(tag + "-ready");
  for (int i = 0; i < 600 && !FindWindowExA(nullptr, nullptr, halvik::kReceiverWindowClass, nullptr); ++i) Sleep(100);

  std::vector<std::uint8_t> frame(halvik::FrameStride(static_cast<std::uint32_t>(info.width)) *
                                  static_cast<std::size_t>(info.height));
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const LONGLONG periodMs = 1000 / info.fps;  // whole milliseconds, as the engine paces
  for (int i = 1; i <= count; ++i) {
    const LONGLONG due = start.QuadPart + frequency.QuadPart * (i - 1) * periodMs / 1000;
    for (QueryPerformanceCounter(&now); now.QuadPart < due; QueryPerformanceCounter(&now)) {
      const LONGLONG leftMs = (due - now.QuadPart) * 1000 / frequency.QuadPart;
      Sleep(leftMs > 1 ? static_cast<DWORD>(leftMs - 1) : 0);
    }
    halvik::mfbench::DrawNumber(frame.data(), info.width, info.height, i);
    QueryPerformanceCounter(&now);
    sent[i] = now.QuadPart;
    Sorrel_SetData(sender, frame.data(), static_cast<unsigned>(frame.size()), &info);
  }
  Signal(tag + "-sent");
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, (tag + "-go").c_str());
  if (go) WaitForSingleObject(go, 120000);
  Sorrel_UnInitialize(sender);
  return 0;
}
