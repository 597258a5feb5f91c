// The wizard frame: a frameless skinned dialog that hosts its pages in a hidden tab
// control and moves between them by page id. It keeps no history: the current page says
// where Next and Back lead, and the frame alone ends the dialog (Next past the last page,
// Close, or finish). Message 1045 selects the same actions from outside.
#pragma once

#include <windows.h>

#include <vector>

#include "control/skin/size_change_dlg.h"
#include "control/skin/tab_pages.h"
#include "control/ui/wizard_page_base.h"

namespace halvik::control {

// The frame's navigation message and its wParam values.
inline constexpr UINT kWizardCommand = WM_USER + 21;  // 1045
enum WizardAction : WPARAM {
  kWizardNext = 0,
  kWizardBack = 1,
  kWizardCancel = 2,
  kWizardFinish = 3,
  kWizardSetNextId = 4,    // lParam: the page id to record
  kWizardGetNextId = 5,    // returns the recorded page id
  kWizardAskNextId = 6,    // returns the current page's own next page id to record: none (0)
};

class CWizardFrame : public ui::QS_CSizeChangeDlgFrame {
 public:
  using QS_CSizeChangeDlgFrame::QS_CSizeChangeDlgFrame;

  CWizardPage* CurrentPage() const;
  UINT CurrentPageId() const;
  int CurrentIndex() const { return tab_.CurrentIndex(); }

  // Next: the page validates, then the frame goes where the page says (or ends with OK).
  void Next();
  // Back: the page prepares, then the frame goes where the page says.
  void Back();
  // Close: ends with cancel when the page allows it.
  void Cancel();
  void Finish() { EndDialog(IDOK); }

 protected:
  // Takes over the hidden tab control with `tabId` as page host.
  bool AttachHost(int tabId);
  bool AddPage(CWizardPage* page);
  bool ShowPage(UINT pageId);
  // One page only: Next finishes as soon as the page accepted, Back leads nowhere.
  void SetSinglePage(bool single) { singlePage_ = single; }
  bool SinglePage() const { return singlePage_; }

  void OnOK() override { Next(); }
  void OnCancel() override { Cancel(); }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  LRESULT OnWizardCommand(WPARAM action, LPARAM value);

  ui::QS_CTabCtrlIDlg2 tab_;
  std::vector<CWizardPage*> pages_;
  bool singlePage_ = false;
  UINT recordedNext_ = 0;  // message 1045's record (4 and 5)
};

}  // namespace halvik::control
