// Resizable dialogs. The size at dialog start is the minimum tracking size; after every
// real size change the width and height deltas against the last size go to a hook, and
// all children are redrawn. Painting goes through an off-screen surface the size of the
// client area, filled by a draw hook; the background is never erased on its own. A dialog
// without caption recalculates its frame at the end of a move or size loop.
#pragma once

#include <windows.h>

#include <functional>

#include "control/skin/dialog_sp.h"
#include "control/skin/skin_bitmap.h"

namespace halvik::ui {

// Remembers a window's start size and gives the size deltas of each change.
class QS_CSizeChangeWndCalc {
 public:
  // Takes the window's current size as start and last size.
  void Start(HWND window);
  bool Started() const { return started_; }
  SIZE StartSize() const { return start_; }
  SIZE LastSize() const { return last_; }
  // Deltas of the window's current size against the last one, which it then becomes;
  // false when nothing changed.
  bool TakeDelta(HWND window, int& dx, int& dy);

 private:
  bool started_ = false;
  SIZE start_{};
  SIZE last_{};
};

// The size-change and painting behaviour, shared by the resizable dialog and the
// resizable tab page. The owner passes its messages through Handle.
class SizeChangeSupport {
 public:
  using DeltaHook = std::function<void(int dx, int dy)>;
  using DrawHook = std::function<void(HDC dc, const RECT& client)>;

  SizeChangeSupport(DeltaHook onDelta, DrawHook onDraw) : onDelta_(std::move(onDelta)), onDraw_(std::move(onDraw)) {}

  // True when the message was answered (value in `result`); size changes are seen but
  // left to default handling too.
  bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
  QS_CSizeChangeWndCalc& Calc() { return calc_; }
  // Overrides the minimum tracking size (by default the start size).
  void SetMinTrackSize(SIZE size) { minTrack_ = size; }

 private:
  void Paint(HWND window);

  QS_CSizeChangeWndCalc calc_;
  OffscreenSurface surface_;
  DeltaHook onDelta_;
  DrawHook onDraw_;
  SIZE minTrack_{};
};

class QS_CSizeChangeDlg : public QS_CDialogSP {
 public:
  explicit QS_CSizeChangeDlg(UINT templateId);

  const QS_CSizeChangeWndCalc& SizeCalc() { return support_.Calc(); }
  void SetMinTrackSize(SIZE size) { support_.SetMinTrackSize(size); }

 protected:
  // Width and height change of the window since the last change.
  virtual void OnSizeDelta(int dx, int dy) { (void)dx, (void)dy; }
  // Paints the client area into the off-screen surface.
  virtual void OnDraw(HDC dc, const RECT& client);

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  SizeChangeSupport support_;
};

// Adds the command-state refresh of controls and menus; a modeless window (which gets
// no idle time of a modal loop) calls RefreshControls itself. Visible tab pages that
// refresh themselves get the same idle call.
class QS_CSizeChangeDlgFrame : public QS_CSizeChangeDlg {
 public:
  using QS_CSizeChangeDlg::QS_CSizeChangeDlg;
  void RefreshControls() { OnKickIdle(); }

 protected:
  void OnKickIdle() override;
};

}  // namespace halvik::ui
