// Resizing by dragging the edges of a window that has no sizing border. The client
// rectangle has 10 × 10 corner squares and 5-pixel edge strips between them; over a zone
// the cursor shows the matching sizing arrows. A press in a zone captures the mouse; moves
// only compute the new rectangle (within the minimum and maximum size) and an 80 ms timer
// applies it, so a fast drag costs one resize per tick. Release applies the last
// rectangle, so the window always ends at the size the cursor left it. A press outside
// every zone moves the window instead.
#pragma once

#include <windows.h>

namespace halvik::ui {

class QS_CSizeChangeWndProc {
 public:
  static constexpr int kCorner = 10;
  static constexpr int kEdge = 5;
  static constexpr UINT kApplyIntervalMs = 80;

  struct Params {
    bool enabled = true;
    SIZE minSize{0, 0};
    SIZE maxSize{0, 0};  // 0 = no limit
    UINT_PTR timerId = 1000;
  };

  void Init(HWND window, const Params& params);
  void SetEnabled(bool enabled) { params_.enabled = enabled; }
  bool Enabled() const { return params_.enabled; }
  void SetMinSize(SIZE size) { params_.minSize = size; }
  void SetMaxSize(SIZE size) { params_.maxSize = size; }

  // The sizing hit-test code (HTLEFT ... HTBOTTOMRIGHT) of a client point, or HTNOWHERE.
  int ZoneAt(POINT client) const;
  bool Resizing() const { return mode_ == Mode::kSize; }
  bool Moving() const { return mode_ == Mode::kMove; }

  // Handles the mouse, cursor and timer messages of the window; true when consumed.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  enum class Mode { kNone, kSize, kMove };

  void Press(POINT client);
  void Track(POINT screen);
  void Finish();
  void Apply();
  bool SetSizingCursor(POINT client) const;

  HWND window_ = nullptr;
  Params params_;
  Mode mode_ = Mode::kNone;
  int zone_ = HTNOWHERE;
  POINT startCursor_{};
  RECT startRect_{};
  RECT pending_{};
  RECT applied_{};
};

}  // namespace halvik::ui
