/*
 * Builds one branch of the filter graph per timeline group and keeps each resulting pin, or null,
 * at its group's index, so callers ask for pins by the timeline's numbering. The graph and the
 * timeline must both be set before ConnectFrontEnd. The first group that needs the source filter
 * adds it and later groups reuse it. An audio group finds only pins that exist by its turn, so its
 * place after the video group matters when the sound comes out of a splitter.
 */
#include "engine/movie/render_engine.h"

#include <dshow.h>

#include "common/dshow/media_type.h"
#include "engine/movie/frame_shaping_filter.h"

namespace halvik::engine {
namespace {

// Skips empty tracks. The result points into the group, so it is valid only while the group's
// tracks stay unchanged.
const CompClip* FirstClip(const CompGroup& group) {
  for (const CompTrack& track : group.tracks)
    if (!track.clips.empty()) return &track.clips.front();
  return nullptr;
}

// Collects counted pins before the caller connects any, because connecting can change a filter's
// pins and put a live enumerator out of step. A failed enumeration gives an empty list.
std::vector<ComPtr<IPin>> Pins(IBaseFilter* filter, PIN_DIRECTION wanted) {
  std::vector<ComPtr<IPin>> pins;
  ComPtr<IEnumPins> each;
  if (FAILED(filter->EnumPins(each.Put()))) return pins;
  ComPtr<IPin> pin;
  while (each->Next(1, pin.Put(), nullptr) == S_OK) {
    PIN_DIRECTION direction;
    if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted) pins.push_back(pin);
  }
  return pins;
}

bool IsConnected(IPin* pin) {
  ComPtr<IPin> other;
  return SUCCEEDED(pin->ConnectedTo(other.Put()));
}

bool Offers(IPin* pin, const GUID& major) {
  ComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Put()))) return false;
  AM_MEDIA_TYPE* type = nullptr;
  bool found = false;
  // Testing found first stops the loop without fetching another type. Each fetched type is freed,
  // the matching one included, after its major type has been compared.
  while (!found && types->Next(1, &type, nullptr) == S_OK) {
    found = type->majortype == major;
    dshow::DeleteMediaType(type);
  }
  return found;
}

// An output pin anywhere in the graph that is still free and offers `major`.
ComPtr<IPin> FindFreeOutput(IGraphBuilder* graph, const GUID& major) {
  ComPtr<IEnumFilters> filters;
  if (FAILED(graph->EnumFilters(filters.Put()))) return {};
  ComPtr<IBaseFilter> filter;
  while (filters->Next(1, filter.Put(), nullptr) == S_OK)
    for (ComPtr<IPin>& pin : Pins(filter.Get(), PINDIR_OUTPUT))
      if (!IsConnected(pin.Get()) && Offers(pin.Get(), major)) return pin;
  return {};
}

}  // namespace

HRESULT CRenderEngine::SetFilterGraph(IGraphBuilder* graph) {
  if (!graph) return E_POINTER;
  graph_ = ComPtr<IGraphBuilder>(graph);
  return S_OK;
}

HRESULT CRenderEngine::SetTimelineObject(const CompTimeline* timeline) {
  if (!timeline) return E_POINTER;
  timeline_ = timeline;
  return S_OK;
}

HRESULT CRenderEngine::SourceFor(const CompGroup& group, ComPtr<IBaseFilter>* source) {
  // Only the call that creates the source reads a clip name; later groups get the same filter
  // whatever their clips say.
  if (!source_) {
    const CompClip* clip = FirstClip(group);
    if (!clip) return VFW_E_NOT_FOUND;
    const HRESULT hr = graph_->AddSourceFilter(clip->mediaName.c_str(), L"Movie Source", source_.Put());
    if (FAILED(hr)) return hr;
  }
  *source = source_;
  return S_OK;
}

ComPtr<IPin> CRenderEngine::BuildVideoGroup(const CompGroup& group) {
  ComPtr<IBaseFilter> source;
  // The format is tested first, so a group without one fails before a source is added on its
  // behalf.
  if (!group.hasFormat || !FirstClip(group) || FAILED(SourceFor(group, &source))) return {};
  ComPtr<IBaseFilter> shaper;
  // Attach takes the pointer over without adding a reference, so the one that comes from Create is
  // the one held.
  shaper.Attach(CFrameShapingFilter::Create(group.format, group.outputFps));
  if (!shaper || FAILED(graph_->AddFilter(shaper.Get(), L"Frame Shaper"))) return {};
  IPin* input = static_cast<CFrameShapingFilter*>(shaper.Get())->InputPin();
  for (ComPtr<IPin>& out : Pins(source.Get(), PINDIR_OUTPUT)) {
    if (IsConnected(out.Get())) continue;
    // Connect may insert a splitter and a decoder between the two pins. An output that cannot
    // reach the shaper is passed over for the next.
    if (SUCCEEDED(graph_->Connect(out.Get(), input)))
      return ComPtr<IPin>(static_cast<CFrameShapingFilter*>(shaper.Get())->OutputPin());
  }
  // Takes the unconnected shaper out again; the source stays for the audio group.
  graph_->RemoveFilter(shaper.Get());
  return {};
}

ComPtr<IPin> CRenderEngine::BuildAudioGroup(const CompGroup& group) {
  ComPtr<IBaseFilter> source;
  // SourceFor is called to make sure the source is in the graph; the search below covers every
  // filter, not just this one.
  if (!FirstClip(group) || FAILED(SourceFor(group, &source))) return {};
  // The splitter that the video group's connection brought in, or a source that has its
  // streams on its own pins.
  return FindFreeOutput(graph_.Get(), MEDIATYPE_Audio);
}

HRESULT CRenderEngine::ConnectFrontEnd() {
  if (!graph_ || !timeline_) return E_UNEXPECTED;
  outputs_.clear();
  int built = 0;
  for (const CompGroup& group : timeline_->groups) {
    ComPtr<IPin> pin = group.kind == GroupKind::Video ? BuildVideoGroup(group) : BuildAudioGroup(group);
    if (pin) ++built;
    outputs_.push_back(pin);
  }
  // A timeline without groups ends here too. With two groups and one pin, built is 1 against a
  // size of 2, which gives S_FALSE.
  if (built == 0) return E_FAIL;
  return built == static_cast<int>(outputs_.size()) ? S_OK : S_FALSE;
}

HRESULT CRenderEngine::GetGroupOutputPin(int group, IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = nullptr;
  if (group < 0 || group >= static_cast<int>(outputs_.size())) return E_INVALIDARG;
  // Past this test a temporary copy adds a reference and Detach passes it to the caller, so the
  // stored pin keeps its own.
  if (!outputs_[group]) return S_FALSE;
  *pin = ComPtr<IPin>(outputs_[group]).Detach();
  return S_OK;
}

// Drops references only and removes no filter from the graph. Clearing source_ makes the next
// build add a new one.
void CRenderEngine::ScrapIt() {
  outputs_.clear();
  source_.Reset();
  graph_.Reset();
  timeline_ = nullptr;
}

}  // namespace halvik::engine
