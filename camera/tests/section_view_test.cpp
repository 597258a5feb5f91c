// The camera's view of the shared frame section, through a real named mapping that this
// process writes as the producer would: a sample that falls due while the producer's next
// frame is on its way waits for it, the wait ends at its budget when nothing comes, and
// nothing is waited for while the producer shows its still image.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <dshow.h>

#include "camera/core/dovo.h"
#include "camera/core/section_view.h"
#include "camera/core/video_data.h"
#include "common/dshow/media_type.h"
#include "camera/tests/capture_graph.h"
#include "camera/tests/frames.h"
#include "common/win/owners.h"
#include "sender/frame_section.h"

namespace halvik::camera {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kWidth = 64, kHeight = 48;

class Producer {
 public:
  bool Create() {
    mapping_.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(section::kSectionSize >> 32),
                                      static_cast<DWORD>(section::kSectionSize), section::SectionName().c_str()));
    if (!mapping_ || GetLastError() == ERROR_ALREADY_EXISTS) return false;
    view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, 0));
    if (!view_) return false;
    section::InitSection(view_.Get(), section::kSectionSize, GetCurrentProcessId(), GetTickCount());
    Beat(section::kSending);
    return true;
  }
  void Beat(section::ProducerState state) { section::Beat(view_.Get(), state, GetTickCount()); }
  bool Publish(std::uint32_t number) {
    const Bytes frame = test::NumberedFrame(kWidth, kHeight, static_cast<int>(number));
    return section::Publish(view_.Get(), number, GetTickCount(), CamVideoInfo{kWidth, kHeight, 24, 30}, frame.data(),
                            frame.size());
  }

 private:
  UniqueHandle mapping_;
  UniqueMappedView view_;
};

ReadResult Read(CSectionView& view, Bytes& sample, DWORD waitMs) {
  return view.Read(sample.data(), sample.size(), kWidth, kHeight, 24, GetTickCount(), waitMs);
}

TEST(SectionView, ADueSampleWaitsForTheFrameOnItsWayAndOnlyThen) {
  Producer producer;
  ASSERT_TRUE(producer.Create());
  ASSERT_TRUE(producer.Publish(1));
  CSectionView view;
  Bytes sample(kWidth * kHeight * 3);
  EXPECT_EQ(Read(view, sample, 0).frameNumber, 1u);

  // Frame 2 comes well after the sample fell due: without the wait the sample would show
  // frame 1 again.
  std::thread later([&producer] {
    Sleep(100);
    producer.Publish(2);
  });
  const ReadResult waited = Read(view, sample, 20000);
  later.join();
  EXPECT_EQ(waited.status, ReadStatus::kCopied);
  EXPECT_EQ(waited.frameNumber, 2u);
  EXPECT_EQ(sample, test::NumberedFrame(kWidth, kHeight, 2));

  // Nothing more comes: the budget ends the wait and the frame is shown again.
  EXPECT_EQ(Read(view, sample, 50).frameNumber, 2u);

  // A producer showing its still image sends nothing more: no sample waits for it. The
  // bound only keeps a fault from hanging the run.
  producer.Beat(section::kStillImage);
  const DWORD start = GetTickCount();
  EXPECT_EQ(Read(view, sample, 60000).frameNumber, 2u);
  EXPECT_LT(GetTickCount() - start, 30000u) << "waited for a producer that is not sending";
}

// The pin's pause or stop sets its wake event: a sample waiting for a frame ends at once.
TEST(SectionView, AWaitForTheNextFrameEndsWhenThePinIsWoken) {
  Producer producer;
  ASSERT_TRUE(producer.Create());
  ASSERT_TRUE(producer.Publish(1));
  CSectionView view;
  Bytes sample(kWidth * kHeight * 3);
  EXPECT_EQ(Read(view, sample, 0).frameNumber, 1u);
  UniqueHandle wake(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::thread stopper([&wake] {
    Sleep(50);
    SetEvent(wake.Get());
  });
  const DWORD start = GetTickCount();
  const ReadResult got = view.Read(sample.data(), sample.size(), kWidth, kHeight, 24, GetTickCount(), 60000, wake.Get());
  stopper.join();
  EXPECT_EQ(got.frameNumber, 1u);
  EXPECT_LT(GetTickCount() - start, 5000u) << "the wait went on after the wake";
}

// A producer that beats without sending (an engine paused without a still image) and a
// client that asks for 30 s a frame: stopping is never held by a sample's wait for a
// frame, also when the graph runs again and its first sample finds the frame it showed.
TEST(SectionView, StopIsNotHeldWhileTheProducerOnlyBeats) {
  SetResourceModule(GetModuleHandleA(nullptr));
  RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey);
  ComInit com;
  Producer producer;
  ASSERT_TRUE(producer.Create());
  ASSERT_TRUE(producer.Publish(1));
  std::atomic<bool> beating{true};
  std::thread beater([&producer, &beating] {
    while (beating) {
      producer.Beat(section::kSending);
      Sleep(section::kHeartbeatMs);
    }
  });
  HRESULT hr = E_FAIL;
  IUnknown* object = CDovo::CreateInstance(&hr);
  ASSERT_EQ(hr, S_OK);
  ComPtr<IBaseFilter> filter;
  object->QueryInterface(IID_IBaseFilter, filter.PutVoid());
  object->Release();
  ComPtr<IAMStreamConfig> config;
  ASSERT_EQ(filter->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
  AM_MEDIA_TYPE* type = nullptr;
  ASSERT_EQ(config->GetFormat(&type), S_OK);
  reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame = 300'000'000;
  EXPECT_EQ(config->SetFormat(type), S_OK);
  dshow::DeleteMediaType(type);

  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    test::CaptureGraph graph;
    ASSERT_EQ(graph.Build(filter.Get()), S_OK);
    ASSERT_EQ(graph.Run(), S_OK);
    if (run == 0) {
      ASSERT_TRUE(graph.WaitFor([](const test::CapturedSample&) { return true; }, 10000));
    }
    const DWORD start = GetTickCount();
    ASSERT_EQ(graph.Stop(), S_OK);
    const DWORD took = GetTickCount() - start;
    std::printf("Stop took %lu ms\n", static_cast<unsigned long>(took));
    EXPECT_LT(took, 100u) << "stop was held";
    graph.Graph()->RemoveFilter(filter.Get());
  }
  beating = false;
  beater.join();
}

}  // namespace
}  // namespace halvik::camera
