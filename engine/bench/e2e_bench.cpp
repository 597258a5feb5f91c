// End-to-end benchmark (figures printed, nothing asserted): the engine's capture worker
// in this process grabs an area of the desktop covered by a window that takes a new
// colour after every grab, and sends it through Sorrel.dll to the registered camera,
// which DirectShow clients in other processes (e2e_client) record. For 720 x 480 and
// 1280 x 720 at 30 and 60 fps, 1920 x 1080 at 30 (grabbed from a 1280 x 720 area: the
// desktop is smaller) and 1280 x 720 at 30 with three clients at once, it prints the
// frames delivered to each client per frame captured, the latency from the grab to the
// client's sample (matched by colour), the worker's time per frame by stage, and a bare
// GDI grab of the same area measured in the same run.
//   e2e_bench [seconds per rate, default 10] [fps: only the cases of that rate]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/bench/bare_grab.h"
#include "engine/tests/win_fixtures.h"
#include "engine/win/stream_thread.h"
#include "tests/support/test_support.h"

namespace {

using namespace halvik;
using namespace halvik::engine;

// The destination size of the current run.
int g_width = 720, g_height = 480;
constexpr BYTE kMarkerBlue = 0x5A;  // every benchmark colour has it; the tile and black do not

COLORREF ColourOf(int index) { return RGB(index & 0xFF, (index >> 8) & 0xFF, kMarkerBlue); }

// The colour index of a pixel stored blue, green, red; -1 when it is no benchmark colour.
int IndexOf(int blue, int green, int red) { return blue == kMarkerBlue ? red | (green << 8) : -1; }

struct Grab {
  int index;
  FrameTimings timings;
};

// Runs on the worker thread: notes which colour the grab saw and when, then has the
// window take the next colour before the next grab.
struct Recorder {
  std::vector<Grab> grabs;
  std::atomic<int> colour{0};
  HWND window = nullptr;

  static void Observe(void* context, const PackedFrame& frame, const FrameTimings& timings) {
    auto* self = static_cast<Recorder*>(context);
    const std::uint8_t* centre =
        frame.Bits() + static_cast<size_t>(g_height / 2) * FrameStride(g_width) + (g_width / 2) * 3;
    if (self->grabs.size() < self->grabs.capacity())
      self->grabs.push_back({IndexOf(centre[0], centre[1], centre[2]), timings});
    const int next = (self->colour.load() + 1) & 0xFFFF;
    self->colour.store(next);
    // Painted at once from this thread: the next grab must see it, and a message to the
    // window's thread could wait behind the benchmark's own waiting.
    HDC dc = GetDC(self->window);
    RECT all{0, 0, 1280, 1024};
    engine::test::FillSolid(dc, all, ColourOf(next));
    ReleaseDC(self->window, dc);
    GdiFlush();
  }
};

struct Arrival {
  int index;
  LONGLONG counter;
};

std::vector<Arrival> ReadArrivals(const std::string& path) {
  std::vector<Arrival> arrivals;
  std::ifstream in(path);
  int b, g, r;
  long long counter;
  while (in >> b >> g >> r >> counter) arrivals.push_back({IndexOf(b, g, r), counter});
  return arrivals;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
  return values[at];
}

// Keeps the thread's windows painted while it waits for the client to end.
int WaitPumping(halvik::test::ChildProcess& process, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    const int code = process.Wait(20);
    if (code != -1 || GetTickCount() - start > timeoutMs) return code;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
}

void RunRate(int width, int height, int fps, int seconds, double tickMs, int clientCount) {
  g_width = width;
  g_height = height;
  const int areaWidth = std::min(width, 1280), areaHeight = height * areaWidth / width;
  Recorder recorder;
  recorder.grabs.reserve(static_cast<size_t>(fps) * (seconds + 10));
  engine::test::PaintedWindow colour(WS_POPUP, 0, 0, areaWidth, areaHeight, [&recorder](HDC dc, const RECT& client) {
    engine::test::FillSolid(dc, client, ColourOf(recorder.colour.load()));
  });
  engine::test::PaintedWindow preview(WS_POPUP, 0, areaHeight + 20, 320, 180, nullptr);
  recorder.window = colour.Get();

  CStreamThread worker;
  worker.SetFrameObserver(&Recorder::Observe, &recorder);
  CapDst d{};
  d.nWidth = width;
  d.nHeight = height;
  d.nFps = fps;
  d.hPreviewWnd = preview.Get();
  worker.TakeDestination(d);  // the camera's format for the client's pin
  const RECT area{0, 0, areaWidth, areaHeight};
  worker.Grabber().SetTarget(GetDesktopWindow(), &area);
  if (!worker.Start() || !worker.Run()) {
    std::printf("%d fps: the worker did not start (is another sender open?)\n", fps);
    return;
  }

  std::vector<std::string> files;
  std::vector<std::unique_ptr<halvik::test::ChildProcess>> clients;
  for (int i = 0; i < clientCount; ++i) {
    const std::string tag = halvik::test::UniqueTag("e2e");
    files.push_back(halvik::test::TempFilePath(tag + ".txt"));
    clients.push_back(std::make_unique<halvik::test::ChildProcess>());
    if (!clients.back()->Start("e2e_client.exe", tag + " " + std::to_string(seconds + 1) + " \"" + files.back() + "\"")) {
      std::printf("%d fps: the client did not start\n", fps);
      return;
    }
    if (!halvik::test::WaitForNamedEvent(tag + "-ready", 30000)) {
      // -1: still running after 30 s; else its exit code (e2e_client.cpp says which step).
      std::printf("%d fps: the client's graph did not run (%d)\n", fps, clients.back()->Wait(0));
      return;
    }
  }
  for (auto& client : clients) {
    const int code = WaitPumping(*client, (seconds + 30) * 1000);
    if (code != 0) std::printf("%d fps: a client ended with %d\n", fps, code);
  }
  worker.Stop();

  const auto ticks = [tickMs](LONGLONG t) { return t * tickMs; };
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / v.size();
  };
  const double period = 1000.0 / fps;
  std::printf("%d x %d at %d fps, %d s, %d client%s:\n", width, height, fps, seconds, clientCount,
              clientCount > 1 ? "s" : "");
  for (size_t k = 0; k < files.size(); ++k) {
    const std::vector<Arrival> arrivals = ReadArrivals(files[k]);
    DeleteFileA(files[k].c_str());
    // First arrival of each colour at the client.
    std::map<int, LONGLONG> firstArrival;
    LONGLONG clientStart = 0, clientEnd = 0;
    for (const Arrival& a : arrivals) {
      if (!clientStart) clientStart = a.counter;
      clientEnd = a.counter;
      if (a.index >= 0 && !firstArrival.count(a.index)) firstArrival[a.index] = a.counter;
    }
    // Grabs while the client ran, after its first second and before its last half-second.
    std::vector<double> latency, path, grab, convert, draw, send, total;
    int captured = 0, delivered = 0, repeats = 0;
    int lastIndex = -2;
    LONGLONG firstGrab = 0, lastGrab = 0;
    for (const Grab& g : recorder.grabs) {
      const FrameTimings& t = g.timings;
      if (t.grabStart < clientStart + static_cast<LONGLONG>(1000 / tickMs) ||
          t.grabStart > clientEnd - static_cast<LONGLONG>(500 / tickMs))
        continue;
      grab.push_back(ticks(t.grabbed - t.grabStart));
      convert.push_back(ticks(t.converted - t.grabbed));
      draw.push_back(ticks(t.previewed - t.converted));
      send.push_back(ticks(t.sent - t.previewed));
      total.push_back(ticks(t.sent - t.grabStart));
      // The window not yet repainted when grabbed again: the same picture, counted once.
      if (g.index == lastIndex) {
        ++repeats;
        continue;
      }
      lastIndex = g.index;
      if (!firstGrab) firstGrab = t.grabStart;
      lastGrab = t.grabStart;
      ++captured;
      const auto found = firstArrival.find(g.index);
      if (g.index < 0 || found == firstArrival.end()) continue;
      ++delivered;
      latency.push_back(ticks(found->second - t.grabStart));
      path.push_back(ticks(found->second - t.sent));
    }
    const double seconds_ = ticks(lastGrab - firstGrab) / 1000.0;
    if (k == 0) {
      std::printf("  captured %d distinct frames (%.1f a second; %d more grabs saw an unchanged window)\n",
                  captured, seconds_ > 0 ? (captured - 1) / seconds_ : 0.0, repeats);
      std::printf("  engine per frame, ms: %.2f = grab %.2f + convert %.2f + preview %.2f + send %.2f (p95 %.2f)\n",
                  mean(total), mean(grab), mean(convert), mean(draw), mean(send), Percentile(total, 0.95));
    }
    std::printf("  client %zu: delivered per frame captured %d / %d = %.3f; samples %zu (%.1f a second)\n", k + 1,
                delivered, captured, captured ? static_cast<double>(delivered) / captured : 0.0, arrivals.size(),
                clientEnd > clientStart ? (arrivals.size() - 1) / (ticks(clientEnd - clientStart) / 1000.0) : 0.0);
    std::printf("  client %zu: latency grab -> client sample, ms: median %.1f, p95 %.1f (goal p95 <= %.1f)\n", k + 1,
                Percentile(latency, 0.5), Percentile(latency, 0.95), period + 15);
    // The same without the engine's own time: what the frame path adds once sent.
    std::printf("  client %zu: latency send -> client sample, ms: median %.1f, p95 %.1f\n", k + 1,
                Percentile(path, 0.5), Percentile(path, 0.95));
    // How evenly samples arrive: the camera's period is whole milliseconds.
    const double cameraPeriod = static_cast<double>(1000 / fps);
    std::vector<double> off;
    for (size_t i = 1; i < arrivals.size(); ++i)
      off.push_back(std::fabs(ticks(arrivals[i].counter - arrivals[i - 1].counter) - cameraPeriod));
    std::printf("  client %zu: |interval - period|, ms: median %.2f, p95 %.2f; first interval %.2f (period %.0f)\n",
                k + 1, Percentile(off, 0.5), Percentile(off, 0.95),
                arrivals.size() > 1 ? ticks(arrivals[1].counter - arrivals[0].counter) : 0.0, cameraPeriod);
  }
  const bench::BareGrabFigures bare = bench::BareGrab(areaWidth, areaHeight, 100, &area);
  std::printf("  bare GDI grab of %d x %d, same run: %.2f ms a frame%s\n", areaWidth, areaHeight, bare.msPerFrame,
              bare.failed ? " (some failed)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
  const int onlyFps = argc > 2 ? std::atoi(argv[2]) : 0;
  if (halvik::test::RunCommand("regsvr32.exe /s \"" + halvik::test::SiblingPath("Pellam.ax") + "\"") != 0) {
    std::printf("cannot register Pellam.ax\n");
    return 1;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const double tickMs = 1000.0 / static_cast<double>(frequency.QuadPart);
  std::printf("End-to-end: engine worker -> Sorrel.dll -> camera in a client process (clocked graph)\n");
  struct Case {
    int width, height, fps, clients;
  };
  for (const Case& c : {Case{720, 480, 24, 1}, Case{720, 480, 30, 1}, Case{720, 480, 60, 1}, Case{1280, 720, 30, 1},
                        Case{1280, 720, 60, 1}, Case{1920, 1080, 30, 1}, Case{1280, 720, 24, 3},
                        Case{1280, 720, 30, 3}}) {
    if (onlyFps > 0 && c.fps != onlyFps) continue;
    RunRate(c.width, c.height, c.fps, seconds, tickMs, c.clients);
  }
  return 0;
}
