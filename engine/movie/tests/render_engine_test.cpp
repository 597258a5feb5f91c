// The composition's render engine and frame-shaping filter in a real graph under Wine:
// movie files become frames of exactly the group's size and rate.
#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "engine/movie/media_probe.h"
#include "engine/movie/core/movie_project.h"
#include "common/dshow/qedit_ids.h"
#include "engine/movie/render_engine.h"
#include "tests/support/test_support.h"

namespace halvik::engine {
namespace {

// Plays sample movies through the render engine in a DirectShow graph and checks the frames that
// come out. Build probes the file, makes the project's timeline, hands graph and timeline to the
// engine, and joins its video pin to a sample grabber and a null renderer. Play runs that graph
// for a set time, while the grabber's callback stores stamps and the latest frame in the recorder.
// The tests then read copies of both.
std::string Media(const char* name) { return test::TestMediaPath(name); }

// Records the time stamp and a copy of each frame the grabber sees.
class FrameRecorder : public ISampleGrabberCB {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_ISampleGrabberCB) {
      *out = this;
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  // The recorder is a member of the fixture, so its lifetime does not follow references; the fixed
  // counts keep a Release from ever deleting it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SampleCB(double, IMediaSample*) override { return E_NOTIMPL; }
  STDMETHODIMP BufferCB(double time, BYTE* buffer, long length) override {
    // The callback arrives on a streaming thread of the graph, so the lists are shared with the
    // test's thread.
    std::lock_guard<std::mutex> lock(mutex_);
    times_.push_back(time);
    // The buffer belongs to the sample and is valid only during the call, hence the copy.
    last_.assign(buffer, buffer + length);
    return S_OK;
  }
  std::vector<double> Times() {
    std::lock_guard<std::mutex> lock(mutex_);
    return times_;
  }
  std::vector<BYTE> Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }

 private:
  std::mutex mutex_;
  std::vector<double> times_;
  std::vector<BYTE> last_;
};

MediaProber DetectorProbe() {
  return [](const std::string& path, MediaInfo* info) { return ProbeMediaFile(path.c_str(), info); };
}

class RenderEngineTest : public ::testing::Test {
 protected:
  // Builds movie -> render engine -> Sample Grabber -> Null Renderer; false on any failure.
  bool Build(const char* file, int width, int height, double rate, bool withSound) {
    project_.Reset();
    project_.AddTrack(kAudioTrack);
    project_.AddTrack(kVideoTrack);
    MediaInfo info;
    if (!ProbeMediaFile(Media(file).c_str(), &info)) return false;
    const auto length = static_cast<std::uint32_t>(info.lengthMs);
    if (!project_.AddClip(1, Media(file), length, length)) return false;
    if (withSound && !project_.AddClip(0, Media(file), length, length)) return false;
    GroupFormatRecord format;
    format.width = width;
    format.height = height;
    format.rate = rate;
    if (!project_.Build(format)) return false;

    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph_.PutVoid())))
      return false;
    // The engine needs both the graph and the timeline before ConnectFrontEnd can build anything
    // from them.
    engine_.SetFilterGraph(graph_.Get());
    engine_.SetTimelineObject(&*project_.Builder().Timeline());
    if (FAILED(engine_.ConnectFrontEnd())) return false;
    ComPtr<IPin> videoOut;
    // Compared with S_OK, so that other success codes, which FAILED would let through, also count
    // as no pin.
    if (engine_.GetGroupOutputPin(0, videoOut.Put()) != S_OK) return false;

    ComPtr<IBaseFilter> grabber, sink;
    ComPtr<ISampleGrabber> control;
    if (FAILED(CoCreateInstance(dshow::kClsidSampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                grabber.PutVoid())) ||
        FAILED(grabber->QueryInterface(IID_ISampleGrabber, control.PutVoid())) ||
        FAILED(CoCreateInstance(dshow::kClsidNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                sink.PutVoid())))
      return false;
    AM_MEDIA_TYPE wanted{};
    // Set before connecting: the grabber then takes only RGB24, and a different output format
    // makes Build fail instead of reaching the tests.
    wanted.majortype = MEDIATYPE_Video;
    wanted.subtype = MEDIASUBTYPE_RGB24;
    control->SetMediaType(&wanted);
    // The 1 selects BufferCB; 0 would select SampleCB, which is not implemented here.
    control->SetCallback(&recorder_, 1);
    graph_->AddFilter(grabber.Get(), L"Grabber");
    graph_->AddFilter(sink.Get(), L"Sink");
    ComPtr<IPin> grabberIn, grabberOut, sinkIn;
    grabber->FindPin(L"In", grabberIn.Put());
    grabber->FindPin(L"Out", grabberOut.Put());
    sink->FindPin(L"In", sinkIn.Put());
    // Catches any failure of the three FindPin calls, whose results are not looked at one by one.
    if (!grabberIn || !grabberOut || !sinkIn) return false;
    // ConnectDirect inserts no converters, so the grabber sees exactly what the engine delivers.
    if (FAILED(graph_->ConnectDirect(videoOut.Get(), grabberIn.Get(), nullptr))) return false;
    if (FAILED(graph_->ConnectDirect(grabberOut.Get(), sinkIn.Get(), nullptr))) return false;
    return SUCCEEDED(graph_->QueryInterface(IID_IMediaControl, control_.PutVoid()));
  }

  void Play(DWORD ms) {
    control_->Run();
    // This is wall-clock time that includes the graph's start, so the number of frames varies from
    // run to run.
    Sleep(ms);
    control_->Stop();
  }

  void TearDown() override {
    // TearDown also runs after a failed Build, when there may be no control yet. The graph is
    // stopped first, then the engine lets go of its part, and the graph is released last.
    if (control_) control_->Stop();
    control_.Reset();
    engine_.ScrapIt();
    graph_.Reset();
  }

  // Declared first and so destroyed last, after the members that hold COM pointers.
  ComInit com_{COINIT_MULTITHREADED};
  CProjectData project_{DetectorProbe()};
  CRenderEngine engine_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IMediaControl> control_;
  FrameRecorder recorder_;
};

TEST_F(RenderEngineTest, DeliversTheGroupRateAndSize) {
  ASSERT_TRUE(Build("clip_sound.avi", 160, 120, 15, true));
  ComPtr<IPin> audio;
  EXPECT_EQ(engine_.GetGroupOutputPin(1, audio.Put()), S_OK) << "the movie's sound is the audio group's output";
  Play(2000);
  const auto times = recorder_.Times();
  // Two seconds at 15 frames per second would be about 30 frames; 10 leaves room for a slow start.
  ASSERT_GE(times.size(), 10u);
  // The movie runs at 25 frames per second, so even steps of 1/15 s show that the stamps follow
  // the group's rate and not the file's.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0 / 15, 0.002);
  EXPECT_EQ(recorder_.Last().size(), 160u * 120 * 3);
}

TEST_F(RenderEngineTest, WideMovieIsLetterboxed) {
  ASSERT_TRUE(Build("wide_silent.avi", 320, 240, 30, false));
  Play(1000);
  const auto frame = recorder_.Last();
  // Also stops the test when no frame arrived, before the row checks index into the buffer.
  ASSERT_EQ(frame.size(), 320u * 240 * 3);
  // 640 x 360 into 320 x 240: the picture is 180 rows high with 30 black rows each side.
  auto rowIsBlack = [&](int row) {
    // A row is 960 bytes, already a multiple of 4, so there is no padding to skip.
    for (int i = 0; i < 320 * 3; ++i)
      if (frame[static_cast<size_t>(row) * 960 + i] != 0) return false;
    return true;
  };
  EXPECT_TRUE(rowIsBlack(0));
  EXPECT_TRUE(rowIsBlack(29));
  EXPECT_FALSE(rowIsBlack(30));
  EXPECT_FALSE(rowIsBlack(120));
  // Row 209 is the last of the picture (30 + 180 - 1). The bars are equal, so the checks hold
  // whether rows are stored top-down or bottom-up.
  EXPECT_FALSE(rowIsBlack(209));
  EXPECT_TRUE(rowIsBlack(210));
  EXPECT_TRUE(rowIsBlack(239));
}

}  // namespace
}  // namespace halvik::engine
