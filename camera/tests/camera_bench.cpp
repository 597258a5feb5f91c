// Benchmark of the camera path (figures printed, nothing asserted): a sender process
// pushes 720 x 480 frames through Sorrel.dll at 30 and 60 fps into the camera filter of
// this process, which runs in a clocked graph (Sample Grabber, Null Renderer). Prints
// frames delivered per frame sent, the sender-to-client latency of each frame's first
// delivery, and the receiver's buffer allocations per frame once the stream is steady.
//   camera_bench [seconds per rate]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "camera/core/buffer_list.h"
#include "camera/core/dovo.h"
#include "camera/core/video_data.h"
#include "camera/tests/capture_graph.h"
#include "common/win/owners.h"
#include "tests/support/test_support.h"

namespace {

using namespace halvik;

void WriteCameraFormat(int width, int height, int fps) {
  UniqueRegKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kCameraSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS)
    return;
  const DWORD values[] = {static_cast<DWORD>(width), static_cast<DWORD>(height), 24, static_cast<DWORD>(fps)};
  const char* names[] = {kValueWidth, kValueHeight, kValueBit, kValueFps};
  for (int i = 0; i < 4; ++i)
    RegSetValueExA(key.Get(), names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD));
}

// The sender refuses to start unless the camera is registered.
bool RegisterCamera() {
  std::string line = "regsvr32.exe /s \"" + test::SiblingPath("Pellam.ax") + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &created))
    return false;
  CloseHandle(created.hThread);
  UniqueHandle process(created.hProcess);
  DWORD code = 1;
  if (WaitForSingleObject(process.Get(), 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.Get(), &code);
  return code == 0;
}

bool Run(int fps, int seconds) {
  WriteCameraFormat(720, 480, fps);
  HRESULT hr = E_FAIL;
  IUnknown* object = camera::CDovo::CreateInstance(&hr);
  if (!object) return false;
  ComPtr<IBaseFilter> filter;
  object->QueryInterface(IID_IBaseFilter, filter.PutVoid());
  object->Release();

  test::CaptureGraph graph;
  graph.SetKeepBytes(12);
  if (FAILED(graph.Build(filter.Get())) || FAILED(graph.Run())) {
    std::printf("%d fps: the graph did not run\n", fps);
    return false;
  }
  const int count = fps * seconds;
  const std::string tag = test::UniqueTag("bench");
  test::ChildProcess sender;
  if (!sender.Start("camera_sender.exe", tag + " 720x480x24 stream:" + std::to_string(count) + ":" +
                                             std::to_string(fps))) {
    std::printf("%d fps: the sender did not start\n", fps);
    return false;
  }
  if (!test::WaitForNamedEvent(tag + "-ready", 20000)) {
    std::printf("%d fps: the sender could not open (is Pellam.ax registered?)\n", fps);
    return false;
  }
  // Steady state from the second second on: count the receiver's allocations there.
  Sleep(1000);
  graph.Take();
  const std::uint64_t allocationsBefore = camera::CVBufItem::Allocations();
  const bool finished = test::WaitForNamedEvent(tag + "-sent1", (seconds + 30) * 1000);
  const std::uint64_t allocations = camera::CVBufItem::Allocations() - allocationsBefore;
  Sleep(200);
  std::vector<test::CapturedSample> samples = graph.Take();
  test::SetNamedEvent(tag + "-go1");
  sender.Wait(20000);
  graph.Stop();
  if (!finished) {
    std::printf("%d fps: the sender did not finish\n", fps);
    return false;
  }

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::map<int, double> latencyMs;  // frame number -> its first delivery's latency
  for (const test::CapturedSample& s : samples) {
    if (s.bytes.size() < 12) continue;
    LONGLONG sent = 0;
    int number = 0;
    std::memcpy(&sent, s.bytes.data(), 8);
    std::memcpy(&number, s.bytes.data() + 8, 4);
    if (number < 1 || number > count || latencyMs.count(number)) continue;
    latencyMs[number] = static_cast<double>(s.counter - sent) * 1000.0 / static_cast<double>(frequency.QuadPart);
  }
  const int steadyFrames = count - fps;  // frames sent after the first second
  std::vector<double> latencies;
  for (const auto& [number, ms] : latencyMs) latencies.push_back(ms);
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&latencies](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
  };
  std::printf("720 x 480 at %d fps, %d s:\n", fps, seconds);
  std::printf("  frames delivered / sent (after the first second): %zu / %d = %.1f %%\n", latencies.size(),
              steadyFrames, steadyFrames ? 100.0 * latencies.size() / steadyFrames : 0.0);
  std::printf("  samples delivered downstream: %zu (%.1f per second)\n", samples.size(),
              static_cast<double>(samples.size()) / (seconds - 1));
  std::printf("  latency sender -> client, ms: median %.1f, 90th percentile %.1f, max %.1f\n", at(0.5), at(0.9),
              at(1.0));
  std::printf("  receiver allocations per frame once steady: %.3f (%llu for %d frames)\n",
              steadyFrames ? static_cast<double>(allocations) / steadyFrames : 0.0,
              static_cast<unsigned long long>(allocations), steadyFrames);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
  ComInit com;
  camera::SetResourceModule(GetModuleHandleA(nullptr));
  std::printf("Camera path benchmark: sender process -> Sorrel.dll -> receiver window -> pin -> graph\n");
  bool ok = RegisterCamera();
  if (!ok) std::printf("regsvr32 Pellam.ax failed\n");
  for (int fps : {30, 60}) ok = Run(fps, seconds) && ok;
  RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);
  return ok ? 0 : 1;
}
