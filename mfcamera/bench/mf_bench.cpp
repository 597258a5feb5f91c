// End-to-end benchmark of the Media Foundation camera (figures printed, nothing
// asserted): a sender process (mf_bench_sender) publishes numbered frames through
// Sorrel.dll at 30 fps; this process creates the registered source class in-process,
// activates it and reads it through the platform's source reader in NV12 at 1280 x 720
// and 1920 x 1080. Prints, from the second second on, the distinct frames delivered per
// frame sent between the first and the last of them, and the latency from each frame's
// send to the first sample that shows it.
//   mf_bench [seconds per case, default 10]
#include <windows.h>

#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "mfcamera/bench/mf_bench_frames.h"
#include "mfcamera/source/source_ids.h"
#include "sender/tests/receiver_process.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace {

using namespace halvik;

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// The number the sample's picture shows, 0 for none.
int NumberOf(IMFSample* sample, int width) {
  ComPtr<IMFMediaBuffer> buffer;
  if (FAILED(sample->GetBufferByIndex(0, buffer.Put()))) return 0;
  ComPtr<IMF2DBuffer> planes;
  BYTE* scan = nullptr;
  LONG pitch = width;
  if (SUCCEEDED(buffer->QueryInterface(__uuidof(IMF2DBuffer), planes.PutVoid())) &&
      SUCCEEDED(planes->Lock2D(&scan, &pitch))) {
    const int number = pitch > 0 ? mfbench::ReadNumber(scan, pitch, width) : 0;
    planes->Unlock2D();
    return number;
  }
  DWORD length = 0;
  if (FAILED(buffer->Lock(&scan, nullptr, &length))) return 0;
  const int number = length >= static_cast<DWORD>(width) * mfbench::kBitRows ? mfbench::ReadNumber(scan, width, width) : 0;
  buffer->Unlock();
  return number;
}

// The source read as a client reads it, in NV12 at the size given.
ComPtr<IMFSourceReader> OpenReader(IMFActivate* activate, int width, int height) {
  ComPtr<IMFMediaSource> source;
  ComPtr<IMFSourceReader> reader;
  if (FAILED(activate->ActivateObject(__uuidof(IMFMediaSource), source.PutVoid())) ||
      FAILED(MFCreateSourceReaderFromMediaSource(source.Get(), nullptr, reader.Put())))
    return {};
  for (DWORD i = 0;; ++i) {
    ComPtr<IMFMediaType> type;
    if (FAILED(reader->GetNativeMediaType(MF_SOURCE_READER_FIRST_VIDEO_STREAM, i, type.Put()))) return {};
    GUID subtype{};
    UINT32 w = 0, h = 0;
    type->GetGUID(MF_MT_SUBTYPE, &subtype);
    MFGetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, &w, &h);
    if (subtype == MFVideoFormat_NV12 && w == static_cast<UINT32>(width) && h == static_cast<UINT32>(height))
      return SUCCEEDED(reader->SetCurrentMediaType(MF_SOURCE_READER_FIRST_VIDEO_STREAM, nullptr, type.Get()))
                 ? reader
                 : ComPtr<IMFSourceReader>{};
  }
}

bool Run(int width, int height, int fps, int seconds) {
  std::printf("NV12 %d x %d at %d fps, %d s: ", width, height, fps, seconds);
  std::fflush(stdout);
  const int count = fps * seconds;
  const std::string tag = test::UniqueTag("mfbench");
  UniqueHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(sizeof(LONGLONG) * (count + 1)), (tag + "-times").c_str()));
  const auto* sent = mapping ? static_cast<const LONGLONG*>(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0)) : nullptr;
  ComPtr<IMFActivate> activate;
  if (!sent || FAILED(CoCreateInstance(mfcamera::kCameraSourceClsid, nullptr, CLSCTX_INPROC_SERVER,
                                       __uuidof(IMFActivate), activate.PutVoid()))) {
    std::printf("the source class could not be created\n");
    return false;
  }
  test::ChildProcess sender;
  if (!sender.Start("mf_bench_sender.exe", tag + " " + std::to_string(width) + " " + std::to_string(height) + " " +
                                               std::to_string(count) + " " + std::to_string(fps)) ||
      !test::WaitForNamedEvent(tag + "-ready", 20000)) {
    std::printf("the sender did not start\n");
    return false;
  }
  ComPtr<IMFSourceReader> reader = OpenReader(activate.Get(), width, height);
  if (!reader) {
    std::printf("no NV12 reader at this size\n");
    return false;
  }
  UniqueHandle finished(CreateEventA(nullptr, TRUE, FALSE, (tag + "-sent").c_str()));
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::map<int, double> latencyMs;  // frame number -> its first sample's latency
  int samples = 0;
  while (WaitForSingleObject(finished.Get(), 0) != WAIT_OBJECT_0) {
    DWORD stream = 0, flags = 0;
    LONGLONG time = 0;
    ComPtr<IMFSample> sample;
    if (FAILED(reader->ReadSample(MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, &stream, &flags, &time, sample.Put())) ||
        (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR)))
      break;
    if (!sample) continue;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    ++samples;
    const int number = NumberOf(sample.Get(), width);
    if (number <= fps || number > count || latencyMs.count(number)) continue;  // the first second warms up
    latencyMs[number] = static_cast<double>(now.QuadPart - sent[number]) * 1000.0 / static_cast<double>(frequency.QuadPart);
  }
  test::SetNamedEvent(tag + "-go");
  sender.Wait(20000);
  activate->ShutdownObject();
  UnmapViewOfFile(sent);

  const int numbered = latencyMs.empty() ? 0 : latencyMs.rbegin()->first - latencyMs.begin()->first + 1;
  std::vector<double> latencies;
  for (const auto& entry : latencyMs) latencies.push_back(entry.second);
  std::printf("delivered / sent %zu / %d = %.3f (%d samples); latency send -> sample, ms: median %.1f, p95 %.1f, "
              "max %.1f\n",
              latencies.size(), numbered, numbered ? static_cast<double>(latencies.size()) / numbered : 0.0, samples,
              Percentile(latencies, 0.5), Percentile(latencies, 0.95), Percentile(latencies, 1.0));
  return numbered > 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
  ComInit com{COINIT_MULTITHREADED};
  if (FAILED(com.Result()) || FAILED(MFStartup(MF_VERSION))) return 1;
  std::printf("Media Foundation camera benchmark: sender process -> Sorrel.dll -> source -> source reader\n");
  bool ok = test::RunCommand("regsvr32.exe /s \"" + test::SiblingPath("PellamMF.dll") + "\"") == 0;
  if (!ok) std::printf("regsvr32 PellamMF.dll failed\n");
  test::RegisterCameraEntry(kCameraFriendlyName);  // the sender starts only where a camera is registered
  // A window of the receiver class that says it reads the section, in a process of its
  // own: Sorrel sends only while it sees a camera, and the source itself has no window.
  test::Receiver mark("--reader");
  if (!mark.Started()) std::printf("the receiver window did not start\n");
  for (const int height : {720, 1080}) ok = Run(height * 16 / 9, height, 30, seconds) && ok;
  MFShutdown();
  return ok ? 0 : 1;
}
