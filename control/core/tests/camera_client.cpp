// A client application of the virtual camera, in a process of its own, as the wrapper
// tests need one: it opens the registered camera in a capture graph and runs it, so the
// camera is in use. On request it reports the next frame it receives.
//   merrow_camera_client <tag>
// Sets "<tag>-ready" once the graph runs. On "<tag>-probe" it writes, for the next frame,
// "<width> <height> <uniform> <blue> <green> <red> <blue> <green> <red>" (uniform 1 when
// every pixel equals the first, whose colour follows; then the centre pixel's colour) into
// "<tag>.txt" in the temporary folder and sets
// "<tag>-answered". Ends when "<tag>-quit" is set.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "camera/tests/capture_graph.h"
#include "common/win/owners.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace {

using halvik::test::CapturedSample;

bool Uniform(const CapturedSample& s) {
  for (size_t i = 3; i + 2 < s.bytes.size(); i += 3)
    if (s.bytes[i] != s.bytes[0] || s.bytes[i + 1] != s.bytes[1] || s.bytes[i + 2] != s.bytes[2]) return false;
  return true;
}

// The pixel in the middle of the picture (rows of whole pixels, padded to 4 bytes).
const std::uint8_t* Centre(const CapturedSample& s, LONG width, LONG height) {
  if (width <= 0 || height <= 0) return s.bytes.data();
  const size_t stride = s.bytes.size() / static_cast<size_t>(height);
  const size_t at = static_cast<size_t>(height / 2) * stride + static_cast<size_t>(width / 2) * 3;
  return at + 2 < s.bytes.size() ? s.bytes.data() + at : s.bytes.data();
}

void Answer(halvik::test::CaptureGraph& graph, const std::string& tag, HANDLE answered) {
  graph.Clear();
  CapturedSample sample;
  LONG width = 0, height = 0;
  const bool got = graph.WaitFor([](const CapturedSample& s) { return s.bytes.size() >= 3; }, 10000, &sample) &&
                   graph.ConnectedSize(&width, &height);
  if (FILE* out = std::fopen(halvik::test::TempFilePath(tag + ".txt").c_str(), "w")) {
    if (got) {
      const std::uint8_t* centre = Centre(sample, width, height);
      std::fprintf(out, "%ld %ld %d %d %d %d %d %d %d\n", width, height, Uniform(sample) ? 1 : 0, sample.bytes[0],
                   sample.bytes[1], sample.bytes[2], centre[0], centre[1], centre[2]);
    } else {
      std::fprintf(out, "0 0 0 0 0 0 0 0 0\n");
    }
    std::fclose(out);
  }
  SetEvent(answered);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string tag = argv[1];
  halvik::ComInit com;
  halvik::ComPtr<IBaseFilter> camera = halvik::test::FindCamera(L"Halvik VirtualCam");
  if (!camera) return 3;
  halvik::test::CaptureGraph graph;
  if (FAILED(graph.Build(camera.Get())) || FAILED(graph.Run())) return 4;

  halvik::UniqueHandle probe(CreateEventA(nullptr, FALSE, FALSE, (tag + "-probe").c_str()));
  // Auto-reset, created here first, so that every probe is answered anew.
  halvik::UniqueHandle answered(CreateEventA(nullptr, FALSE, FALSE, (tag + "-answered").c_str()));
  halvik::UniqueHandle quit(CreateEventA(nullptr, TRUE, FALSE, (tag + "-quit").c_str()));
  if (!probe || !answered || !quit) return 5;
  halvik::test::SetNamedEvent(tag + "-ready");
  const HANDLE events[] = {quit.Get(), probe.Get()};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) Answer(graph, tag, answered.Get());
  graph.Stop();
  return 0;
}
