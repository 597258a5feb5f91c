// Movie shaping figures (printed, never asserted): how fast the graph decodes and shapes
// a movie into 640 x 480 frames with the clock off, and how many frames reach the
// grabber when it plays in real time.
//   movie_bench <folder of the test movies>
#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "common/win/owners.h"
#include "engine/movie/media_probe.h"
#include "engine/movie/core/movie_project.h"
#include "common/dshow/qedit_ids.h"
#include "engine/movie/render_engine.h"

using namespace halvik;
using namespace halvik::engine;

namespace {

// Play keeps its Counter on the stack, so AddRef and Release return fixed numbers and nothing ever
// deletes it. Only BufferCB does any work, because Play asks the grabber for that callback mode.
class Counter : public ISampleGrabberCB {
 public:
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SampleCB(double, IMediaSample*) override { return E_NOTIMPL; }
  STDMETHODIMP BufferCB(double, BYTE*, long) override {
    ++frames;
    return S_OK;
  }
  // Atomic because the grabber calls BufferCB on a streaming thread of the graph, while Play reads
  // the total on its own thread.
  std::atomic<long> frames{0};
};

// ok stays false on every early return of Play, and Report prints no figures unless both of its
// runs have it set.
struct Run {
  bool ok = false;
  double seconds = 0;
  long frames = 0;
  double movieSeconds = 0;
};

Run Play(const std::string& path, int width, int height, double rate, bool clockOff) {
  Run result;
  MediaInfo info;
  if (!ProbeMediaFile(path.c_str(), &info)) return result;
  result.movieSeconds = info.lengthMs / 1000.0;
  CProjectData project([](const std::string& p, MediaInfo* i) { return ProbeMediaFile(p.c_str(), i); });
  project.Reset();
  // Only a video track is added and forceAudio stays 0, so the builder makes a single group. That
  // is why the output pin is asked for with index 0.
  project.AddTrack(kVideoTrack);
  // The probed length is passed both as the time on the timeline and as the media time, so the
  // whole file plays at its own speed.
  if (!project.AddClip(0, path, info.lengthMs, info.lengthMs)) return result;
  // useFormat and bits keep their defaults of 1 and 24, which gives the group a fixed RGB24 format
  // of this size and rate.
  GroupFormatRecord format;
  format.width = width;
  format.height = height;
  format.rate = rate;
  if (!project.Build(format)) return result;

  ComPtr<IGraphBuilder> graph;
  CRenderEngine engine;
  Counter counter;
  ComPtr<IBaseFilter> grabber, sink;
  ComPtr<ISampleGrabber> control;
  ComPtr<IPin> out, in, grabberOut, sinkIn;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              graph.PutVoid())))
    return result;
  engine.SetFilterGraph(graph.Get());
  engine.SetTimelineObject(&*project.Builder().Timeline());
  // Compared with S_OK, so any other success code from GetGroupOutputPin also ends the run.
  if (FAILED(engine.ConnectFrontEnd()) || engine.GetGroupOutputPin(0, out.Put()) != S_OK) return result;
  // The results of both calls are left to the null test below, which catches a filter that was not
  // created.
  CoCreateInstance(dshow::kClsidSampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, grabber.PutVoid());
  CoCreateInstance(dshow::kClsidNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, sink.PutVoid());
  if (!grabber || !sink || FAILED(grabber->QueryInterface(IID_ISampleGrabber, control.PutVoid()))) return result;
  // Mode 1 selects BufferCB; mode 0 would call SampleCB, which counts nothing here.
  control->SetCallback(&counter, 1);
  graph->AddFilter(grabber.Get(), L"Grabber");
  graph->AddFilter(sink.Get(), L"Sink");
  grabber->FindPin(L"In", in.Put());
  grabber->FindPin(L"Out", grabberOut.Put());
  sink->FindPin(L"In", sinkIn.Put());
  // ConnectDirect inserts no converter between the pins, so the frames counted are those the
  // composition delivers.
  if (FAILED(graph->ConnectDirect(out.Get(), in.Get(), nullptr)) ||
      FAILED(graph->ConnectDirect(grabberOut.Get(), sinkIn.Get(), nullptr)))
    return result;
  // Without a sync source the renderer does not wait for each frame's time stamp, so the graph
  // runs as fast as it can decode and shape.
  if (clockOff) {
    ComPtr<IMediaFilter> timing;
    graph->QueryInterface(IID_IMediaFilter, timing.PutVoid());
    if (timing) timing->SetSyncSource(nullptr);
  }
  ComPtr<IMediaControl> media;
  ComPtr<IMediaEvent> events;
  graph->QueryInterface(IID_IMediaControl, media.PutVoid());
  graph->QueryInterface(IID_IMediaEvent, events.PutVoid());
  if (!media || !events) return result;

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  media->Run();
  long code = 0;
  // Waits for the movie's length plus ten seconds at most, so a 5 s movie gives up after 15000 ms.
  events->WaitForCompletion(static_cast<long>(result.movieSeconds * 1000) + 10000, &code);
  QueryPerformanceCounter(&end);
  media->Stop();
  result.seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
  result.frames = counter.frames;
  result.ok = true;
  return result;
}

void Report(const char* file, const std::string& folder) {
  const std::string path = folder + "\\" + file;
  const Run fast = Play(path, 640, 480, 30, true);
  const Run live = Play(path, 640, 480, 30, false);
  if (!fast.ok || !live.ok) {
    std::printf("%-16s could not be played\n", file);
    return;
  }
  // A movie of 2.5 s should give 75 frames; if 73 reached the grabber, the line below reports 2
  // dropped.
  const double expected = live.movieSeconds * 30;
  std::printf("%-16s clock off: %5ld frames in %6.2f s = %7.1f fps, %5.1f x real time\n", file, fast.frames,
              fast.seconds, fast.frames / fast.seconds, fast.movieSeconds / fast.seconds);
  std::printf("%-16s real time: %5ld of %5.0f frames at 30 fps (%ld dropped) in %.2f s\n", file, live.frames,
              expected, static_cast<long>(expected) - live.frames, live.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  // Has to come before the first Report and stay in scope until the last one returns, since Play
  // creates COM objects on this thread.
  ComInit com(COINIT_MULTITHREADED);
  std::printf("movie -> 640 x 480 RGB24 at 30 fps, shaped by the composition's filter\n");
  for (const char* file : {"clip_sound.avi", "wide_silent.avi", "clip.mpg", "clip.wmv"}) Report(file, folder);
  return 0;
}
