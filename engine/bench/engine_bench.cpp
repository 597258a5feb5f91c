// Time per frame of the engine's own path (grab the desktop into the destination size,
// convert to 24 bits, draw into a preview window, send to a receiver in another process)
// beside a bare GDI grab of the same size (one stretch and one read of the pixels, with
// the objects kept between frames), in one run. Prints figures; asserts nothing.
//   engine_bench [frames]
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/bench/bare_grab.h"
#include "engine/tests/win_fixtures.h"
#include "engine/win/cap_wnd.h"
#include "engine/win/gdi_owners.h"
#include "sender/sorrel.h"
#include "tests/support/test_support.h"

namespace {

using namespace halvik;
using namespace halvik::engine;
using bench::BareGrab;
using bench::NowMs;

struct Figures {
  double msPerFrame = 0;
  // The engine path's stages, per frame.
  double grabMs = 0, convertMs = 0, drawMs = 0, sendMs = 0;
  int failed = 0;
};

// The engine's work for one frame, as the capture worker does it.
Figures EnginePath(int w, int h, int frames, HWND preview, void* sender) {
  CCapWnd grabber;
  grabber.SetTarget(GetDesktopWindow(), nullptr);
  const CamVideoInfo format{w, h, 24, 30};
  Figures f;
  const double start = NowMs();
  for (int i = 0; i < frames; ++i) {
    const double t0 = NowMs();
    PackedFrame grabbed = grabber.Grab(w, h);
    const double t1 = NowMs();
    PackedFrame frame = To24Bits(std::move(grabbed));
    const double t2 = NowMs();
    if (frame.Empty()) {
      ++f.failed;
      continue;
    }
    DrawFrame(frame, preview);
    const double t3 = NowMs();
    if (!Sorrel_SetData(sender, frame.Bits(), static_cast<unsigned>(frame.ImageSize()), &format)) ++f.failed;
    f.grabMs += (t1 - t0) / frames;
    f.convertMs += (t2 - t1) / frames;
    f.drawMs += (t3 - t2) / frames;
    f.sendMs += (NowMs() - t3) / frames;
  }
  f.msPerFrame = (NowMs() - start) / frames;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  if (!engine::test::RegisterCamera(true)) {
    std::printf("cannot register the camera entry\n");
    return 1;
  }
  engine::test::Receiver receiver;
  if (!receiver.Started()) {
    std::printf("the receiver did not start\n");
    return 1;
  }
  int param[8] = {};
  void* sender = Sorrel_Initialize(param);
  if (!sender) {
    std::printf("no sender handle\n");
    return 1;
  }
  engine::test::PaintedWindow preview(WS_POPUP, 0, 0, 320, 240, nullptr);
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  int depth;
  {
    WindowDc screen(nullptr, false);
    depth = GetDeviceCaps(screen.Get(), BITSPIXEL);
  }
  std::printf("desktop %ldx%ld at %d bits, %d frames per figure, the two paths alternating in rounds of 10\n",
              desktop.right - desktop.left, desktop.bottom - desktop.top, depth, frames);
  std::printf("%-9s %16s %18s %9s   engine stages: grab / to 24 bits / draw / send (ms)\n", "size",
              "engine ms/frame", "bare GDI ms/frame", "overhead");
  for (auto [w, h] : {std::pair{320, 240}, std::pair{640, 480}}) {
    EnginePath(w, h, 5, preview.Get(), sender);  // warm both paths up
    BareGrab(w, h, 5);
    // Alternating rounds, so that a change in the machine's load touches both figures alike.
    Figures engine, bare;
    const int rounds = std::max(1, frames / 10);
    for (int r = 0; r < rounds; ++r) {
      const Figures e = EnginePath(w, h, 10, preview.Get(), sender);
      const bench::BareGrabFigures b = BareGrab(w, h, 10);
      engine.msPerFrame += e.msPerFrame / rounds;
      engine.grabMs += e.grabMs / rounds;
      engine.convertMs += e.convertMs / rounds;
      engine.drawMs += e.drawMs / rounds;
      engine.sendMs += e.sendMs / rounds;
      engine.failed += e.failed;
      bare.msPerFrame += b.msPerFrame / rounds;
      bare.failed += b.failed;
    }
    char size[16];
    std::snprintf(size, sizeof size, "%dx%d", w, h);
    std::printf("%-9s %16.2f %18.2f %8.0f%%   %.2f / %.2f / %.2f / %.2f", size, engine.msPerFrame, bare.msPerFrame,
                100.0 * (engine.msPerFrame - bare.msPerFrame) / bare.msPerFrame, engine.grabMs, engine.convertMs,
                engine.drawMs, engine.sendMs);
    if (engine.failed || bare.failed) std::printf("  (failed: engine %d, bare %d)", engine.failed, bare.failed);
    std::printf("\n");
  }
  Sorrel_UnInitialize(sender);
  return 0;
}
