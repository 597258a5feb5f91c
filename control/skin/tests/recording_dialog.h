// The tests' host dialog: a toolkit dialog that records what its controls tell it
// (button state notices, commands, scroll notifications, slider press and release).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "control/skin/bmp_button.h"
#include "control/skin/dialog_sp.h"
#include "control/skin/slider.h"

namespace halvik::ui::test {

// Stores what the controls report in four vectors, in order of arrival, so that a test can act on
// a control, pump messages and then compare. Clicks come through OnCommand, the rest through
// OnMessage, which passes whatever it does not record to the base dialog. Nothing here empties the
// vectors, so counts add up over a dialog's life.
struct StateNotice {
  UINT id;
  int state;
};

struct Scroll {
  WORD code;
  int pos;
};

class RecordingDialog : public QS_CDialogSP {
 public:
  explicit RecordingDialog(UINT templateId = 100) : QS_CDialogSP(templateId) {}

  std::vector<StateNotice> states;
  std::vector<UINT> commands;
  std::vector<Scroll> scrolls;
  std::vector<UINT> sliderNotices;

  int CommandCount(UINT id) const {
    int count = 0;
    for (UINT c : commands) count += c == id;
    return count;
  }

 protected:
  // BN_CLICKED is 0, the code that IDOK and IDCANCEL also carry when Enter or Escape produces
  // them, so those are counted too. Other codes are reported as handled without being recorded.
  bool OnCommand(UINT id, UINT code, HWND) override {
    if (code == BN_CLICKED) commands.push_back(id);
    return true;
  }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
    if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == kButtonStateNotify) {
        // The larger structure may be read only after the code has matched; other notifications
        // carry different data behind the same header.
        states.push_back({static_cast<UINT>(header->idFrom), reinterpret_cast<const QS_NMBUTTONSTATE*>(lParam)->state});
        return true;
      }
      if (header->code == kSliderPressNotify || header->code == kSliderReleaseNotify) {
        sliderNotices.push_back(header->code);
        return true;
      }
    }
    if (message == WM_HSCROLL) {
      // The high word is a position only for the thumb codes.
      scrolls.push_back({LOWORD(wParam), static_cast<int>(HIWORD(wParam))});
      return true;
    }
    return QS_CDialogSP::OnMessage(message, wParam, lParam, result);
  }
};

}  // namespace halvik::ui::test
