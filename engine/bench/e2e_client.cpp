// The client half of e2e_bench: a DirectShow application of its own that opens the
// registered camera (camera -> Sample Grabber -> Null Renderer, with the graph's clock),
// records for the given time the first pixel and the arrival time (performance counter)
// of every sample, and writes them to a file, one "blue green red counter" line each.
//   e2e_client <tag> <seconds> <output file>
// Sets "<tag>-ready" once the graph runs.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "camera/tests/capture_graph.h"
#include "common/win/owners.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  using namespace halvik;
  if (argc != 4) return 2;
  const std::string tag = argv[1];
  const DWORD ms = static_cast<DWORD>(std::atoi(argv[2])) * 1000;
  ComInit com;
  ComPtr<IBaseFilter> camera = test::FindCamera(L"Halvik VirtualCam");
  if (!camera) return 3;
  test::CaptureGraph graph;
  graph.SetKeepBytes(3);
  if (FAILED(graph.Build(camera.Get())) || FAILED(graph.Run())) return 4;
  test::SetNamedEvent(tag + "-ready");
  Sleep(ms);
  graph.Stop();
  FILE* out = std::fopen(argv[3], "w");
  if (!out) return 5;
  for (const test::CapturedSample& s : graph.Take()) {
    if (s.bytes.size() < 3) continue;
    std::fprintf(out, "%u %u %u %lld\n", s.bytes[0], s.bytes[1], s.bytes[2], static_cast<long long>(s.counter));
  }
  std::fclose(out);
  return 0;
}
