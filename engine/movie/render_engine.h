// Builds the front end of a filter graph for a composition timeline and hands out each
// group's output pin: for the video group, file source -> (splitter, decoder by
// intelligent connect) -> our frame-shaping filter, whose output pin is the group's; for
// the audio group, the source's own audio output pin.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <vector>

#include "common/win/owners.h"
#include "engine/movie/core/composition.h"

namespace halvik::engine {

class CRenderEngine {
 public:
  CRenderEngine() = default;
  virtual ~CRenderEngine() = default;
  CRenderEngine(const CRenderEngine&) = delete;
  CRenderEngine& operator=(const CRenderEngine&) = delete;

  HRESULT SetFilterGraph(IGraphBuilder* graph);
  // The timeline must outlive the engine's use of it.
  HRESULT SetTimelineObject(const CompTimeline* timeline);
  // S_OK when every group has an output pin, S_FALSE when some have, E_FAIL when none.
  HRESULT ConnectFrontEnd();
  // S_OK with a new reference, S_FALSE (null pin) for a group without output.
  HRESULT GetGroupOutputPin(int group, IPin** pin);
  void ScrapIt();

 private:
  HRESULT SourceFor(const CompGroup& group, ComPtr<IBaseFilter>* source);
  ComPtr<IPin> BuildVideoGroup(const CompGroup& group);
  ComPtr<IPin> BuildAudioGroup(const CompGroup& group);

  ComPtr<IGraphBuilder> graph_;
  const CompTimeline* timeline_ = nullptr;
  ComPtr<IBaseFilter> source_;  // one movie per project: the groups share its source
  std::vector<ComPtr<IPin>> outputs_;
};

}  // namespace halvik::engine
