// The control object behind an engine handle: applies destinations and sources, drives
// the capture worker (window and desktop) or the movie graph, and answers the queries.
// All calls come from the thread that created it; COM is initialised on that thread.
#pragma once

#include <windows.h>

#include <string>

#include "engine/movie/ds_graph.h"
#include "engine/movie/media_probe.h"
#include "engine/movie/core/movie_project.h"
#include "engine/quenby.h"
#include "engine/win/stoptime_screen.h"
#include "engine/win/stream_thread.h"

namespace halvik::engine {

class CBaseCtrl {
 public:
  CBaseCtrl();
  virtual ~CBaseCtrl();
  CBaseCtrl(const CBaseCtrl&) = delete;
  CBaseCtrl& operator=(const CBaseCtrl&) = delete;

  // COM, the DirectX version and the operating-system check; false when the engine
  // cannot run here (the reasons are traced).
  bool Initialize();
  bool Initialized() const { return initialized_ != 0; }

  int Execute(int command);
  int IsExecute() const;
  int SetCapDst(const CapDst* d);
  int GetCapDst(CapDst* d) const;
  int GetExecuteCapDst(CapExecInfo* info);
  int SetPreviewRect(const RECT* r);
  int SetCapSrc(const CapSrc* c);
  int GetCapSrc(CapSrc* c);
  int GetState() const;
  int GetPlayLength() const;
  int GetPlayPos();
  int SetPlayPos(int ms);
  int GetFileInfo(const char* path, CapFileInfo* info);

 private:
  bool SameSource(const CapSrc& c, int state) const;
  void DropSource();
  int ApplyScreenSource(const CapSrc& c, bool same, int state);
  int ApplyMovieSource(const CapSrc& c);
  int PlaceMovieWindow(const RECT& area);
  int InternalState() const;

  int initialized_ = 0;
  bool comInitialized_ = false;
  CStoptimeScreenData still_;
  CStreamThread worker_;
  CDsGraph graph_{&still_};
  CProjectData project_;
  int kind_ = kCapKindNone;
  CapDst destination_{};
  std::string moviePath_;
  MediaInfo mediaInfo_{};
  NativeSize movieSize_{};
  CapSrc applied_{};
};

// The object a handle points to.
class CMain {
 public:
  CMain() = default;
  virtual ~CMain() = default;
  CMain(const CMain&) = delete;
  CMain& operator=(const CMain&) = delete;

  bool created = false;
  CBaseCtrl control;
};

}  // namespace halvik::engine
