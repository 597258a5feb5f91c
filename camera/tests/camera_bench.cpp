// Benchmark of the camera path (figures printed, nothing asserted): a sender process
// pushes frames through Sorrel.dll into camera filters of this process, each in a
// clocked graph of its own (Sample Grabber, Null Renderer): 720 x 480 and 1280 x 720 at
// 30 and 60 fps, 1920 x 1080 at 30, and 1280 x 720 at 30 to three cameras at once.
// Prints, per camera, frames delivered per frame sent and the sender-to-client latency
// of each frame's first delivery; how evenly samples arrive on the client's graph clock
// (|interval - period|) and the stream's first interval; the receiver's buffer
// allocations per frame once the stream is steady; and the sender's own time per frame
// (its "sent" line). 720 x 480 and 1280 x 720 (three cameras) also run at 24 fps.
//   camera_bench [seconds per rate]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "camera/core/buffer_list.h"
#include "camera/core/dovo.h"
#include "camera/core/frame_copy.h"
#include "camera/core/video_data.h"
#include "camera/tests/capture_graph.h"
#include "common/win/owners.h"
#include "tests/support/test_support.h"

namespace {

using namespace halvik;

double NowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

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

struct Client {
  ComPtr<IBaseFilter> filter;
  test::CaptureGraph graph;
};

bool StartClient(Client& client) {
  HRESULT hr = E_FAIL;
  IUnknown* object = camera::CDovo::CreateInstance(&hr);
  if (!object) return false;
  object->QueryInterface(IID_IBaseFilter, client.filter.PutVoid());
  object->Release();
  client.graph.SetKeepBytes(12);
  return SUCCEEDED(client.graph.Build(client.filter.Get())) && SUCCEEDED(client.graph.Run());
}

// `seconds` is the length of the window the samples were taken in. Frames delivered per
// frame sent counts the distinct frames shown against every frame the sender numbered
// between the first and the last of them, so the window's edges do not count as losses.
void Report(std::vector<test::CapturedSample> samples, int count, double seconds, int index) {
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
  const int numbered = latencyMs.empty() ? 0 : latencyMs.rbegin()->first - latencyMs.begin()->first + 1;
  std::vector<double> latencies;
  for (const auto& [number, ms] : latencyMs) latencies.push_back(ms);
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&latencies](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
  };
  std::printf("  camera %d: delivered / sent (from the second second on) %zu / %d = %.3f; %zu samples (%.1f a second)\n",
              index + 1, latencies.size(), numbered, numbered ? static_cast<double>(latencies.size()) / numbered : 0.0,
              samples.size(), seconds > 0 ? static_cast<double>(samples.size()) / seconds : 0.0);
  std::printf("  camera %d: latency sender -> client, ms: median %.1f, p95 %.1f, max %.1f\n", index + 1, at(0.5),
              at(0.95), at(1.0));
}

// How evenly the samples arrived on the graph's clock, and the stream's first interval.
void ReportIntervals(const std::vector<test::CapturedSample>& early, const std::vector<test::CapturedSample>& samples,
                     int fps, int index) {
  const double period = static_cast<double>(camera::FrameDuration(fps)) / 10'000;
  std::vector<double> off;
  for (size_t i = 1; i < samples.size(); ++i)
    off.push_back(std::fabs(static_cast<double>(samples[i].clock - samples[i - 1].clock) / 10'000 - period));
  std::sort(off.begin(), off.end());
  const auto at = [&off](double q) { return off.empty() ? 0.0 : off[static_cast<size_t>(q * (off.size() - 1))]; };
  const double first = early.size() > 1 ? static_cast<double>(early[1].clock - early[0].clock) / 10'000 : 0.0;
  std::printf("  camera %d: |interval - period| on the graph clock, ms: median %.2f, p95 %.2f, max %.2f; "
              "first interval %.2f (period %.2f)\n",
              index + 1, at(0.5), at(0.95), at(1.0), first, period);
}

bool Run(int width, int height, int fps, int seconds, int cameras) {
  WriteCameraFormat(width, height, fps);
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < cameras; ++i) {
    clients.push_back(std::make_unique<Client>());
    if (!StartClient(*clients.back())) {
      std::printf("%s at %d fps: the graph did not run\n", size.c_str(), fps);
      return false;
    }
  }
  const int count = fps * seconds;
  const std::string tag = test::UniqueTag("bench");
  test::ChildProcess sender;
  std::printf("%s at %d fps, %d s, %d camera%s:\n  ", size.c_str(), fps, seconds, cameras, cameras > 1 ? "s" : "");
  std::fflush(stdout);
  if (!sender.Start("camera_sender.exe", tag + " " + std::to_string(width) + "x" + std::to_string(height) +
                                             "x24 stream:" + std::to_string(count) + ":" + std::to_string(fps))) {
    std::printf("the sender did not start\n");
    return false;
  }
  if (!test::WaitForNamedEvent(tag + "-ready", 20000)) {
    std::printf("the sender could not open (is Pellam.ax registered?)\n");
    return false;
  }
  // Steady state from the second second on: count the receiver's allocations there.
  Sleep(1000);
  std::vector<std::vector<test::CapturedSample>> early;
  for (auto& client : clients) early.push_back(client->graph.Take());
  const double windowStart = NowMs();
  const std::uint64_t allocationsBefore = camera::CVBufItem::Allocations();
  const bool finished = test::WaitForNamedEvent(tag + "-sent1", (seconds + 30) * 1000);
  const std::uint64_t allocations = camera::CVBufItem::Allocations() - allocationsBefore;
  Sleep(200);
  std::vector<std::vector<test::CapturedSample>> samples;
  for (auto& client : clients) samples.push_back(client->graph.Take());
  const double window = (NowMs() - windowStart) / 1000.0;
  test::SetNamedEvent(tag + "-go1");
  sender.Wait(20000);
  for (auto& client : clients) client->graph.Stop();
  if (!finished) {
    std::printf("  the sender did not finish\n");
    return false;
  }
  for (int i = 0; i < cameras; ++i) {
    ReportIntervals(early[static_cast<size_t>(i)], samples[static_cast<size_t>(i)], fps, i);
    Report(std::move(samples[static_cast<size_t>(i)]), count, window, i);
  }
  std::printf("  receiver allocations per frame once steady: %.3f\n",
              count > fps ? static_cast<double>(allocations) / (count - fps) : 0.0);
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
  struct Case {
    int width, height, fps, cameras;
  };
  for (const Case& c : {Case{720, 480, 24, 1}, Case{720, 480, 30, 1}, Case{720, 480, 60, 1}, Case{1280, 720, 30, 1},
                        Case{1280, 720, 60, 1}, Case{1920, 1080, 30, 1}, Case{1280, 720, 24, 3},
                        Case{1280, 720, 30, 3}})
    ok = Run(c.width, c.height, c.fps, seconds, c.cameras) && ok;
  RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);
  return ok ? 0 : 1;
}
