// The camera's view of the shared frame section, through a real named mapping that this
// process writes as the producer would, and a camera filter in this process reading it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <dshow.h>

#include "camera/core/dovo.h"
#include "camera/core/section_sample.h"
#include "camera/core/video_data.h"
#include "camera/tests/capture_graph.h"
#include "camera/tests/frames.h"
#include "common/dshow/media_type.h"
#include "common/win/clock.h"
#include "common/win/owners.h"
#include "transport/frame_section.h"
#include "transport/section_view.h"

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
                            frame.size(), static_cast<std::uint64_t>(CounterNow()));
  }

 private:
  UniqueHandle mapping_;
  UniqueMappedView view_;
};

// A section whose producer lives and sends is read: the newest frame is copied at once.
TEST(SectionView, TheNewestFrameIsCopiedFromALiveProducersSection) {
  Producer producer;
  ASSERT_TRUE(producer.Create());
  ASSERT_TRUE(producer.Publish(1));
  ASSERT_TRUE(producer.Publish(2));
  section::CSectionView view;
  Bytes sample(kWidth * kHeight * 3);
  CSampleSink sink(sample.data(), sample.size(), kWidth, kHeight, 24);
  const ReadResult got = view.Read(sink, GetTickCount());
  EXPECT_EQ(got.status, ReadStatus::kCopied);
  EXPECT_EQ(got.frameNumber, 2u);
  EXPECT_NE(got.publishedAt, 0u) << "the producer's counter time travels with the frame";
  EXPECT_EQ(sample, test::NumberedFrame(kWidth, kHeight, 2));
  EXPECT_TRUE(view.ProducerAlive());
}

// A producer that beats without sending (an engine paused without a still image) and a
// client that asks for 30 s a frame: stopping is never held by the pin's wait for its
// next sample, in the first run or in later ones.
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
