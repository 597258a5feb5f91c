// The wizard frame: a frameless skinned dialog that hosts its pages in a hidden tab
// control and moves between them by page id. It keeps no history: the page at the next
// or previous tab index is the default target, and the dialogs built on it redirect that
// target by their own table. Message 1045 selects the same actions from outside.
#pragma once

#include <windows.h>

#include <vector>

#include "control/skin/size_change_dlg.h"
#include "control/skin/tab_pages.h"

namespace halvik::ui {

// The frame's navigation message and its wParam values.
inline constexpr UINT kWizardCommand = WM_USER + 21;  // 1045
enum WizardAction : WPARAM {
  kWizardNext = 0,
  kWizardBack = 1,
  kWizardCancel = 2,
  kWizardFinish = 3,
  kWizardSetNextId = 4,    // lParam: the page id to record
  kWizardGetNextId = 5,    // returns the recorded page id
  kWizardAskNextId = 6,    // returns the current page's own next page id
};

// A wizard page: a child dialog the frame asks before it moves.
class QS_CWizardTabBaseDlg : public QS_CTabItemUpdateDlg {
 public:
  using QS_CTabItemUpdateDlg::QS_CTabItemUpdateDlg;

  virtual bool ValidateNext() { return true; }
  virtual bool PrepareBack() { return true; }
  virtual bool AllowCancel() { return true; }
  // The page a finished page wants next; 0 for none.
  virtual UINT NextPageId() { return 0; }
  virtual bool AllowSuspend() { return true; }

 protected:
  // A press on the page's background drags the whole wizard.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
};

class QS_CWizardBaseDlg : public QS_CSizeChangeDlgFrame {
 public:
  using QS_CSizeChangeDlgFrame::QS_CSizeChangeDlgFrame;

  QS_CWizardTabBaseDlg* CurrentPage() const;
  UINT CurrentPageId() const;
  int CurrentIndex() const { return tab_.CurrentIndex(); }

  void Next();
  void Back();
  void Cancel();
  void Finish() { EndDialog(IDOK); }

 protected:
  // Takes over the hidden tab control with `tabId` as page host.
  bool AttachHost(int tabId);
  bool AddPage(QS_CWizardTabBaseDlg* page);
  bool ShowPage(UINT pageId);
  QS_CTabCtrlIDlg2& Host() { return tab_; }

  // Hooks of the dialogs built on the frame; `target` 0 stops the move.
  virtual void RedirectNext(UINT current, UINT& target) { (void)current, (void)target; }
  virtual void RedirectBack(UINT current, UINT& target) { (void)current, (void)target; }
  virtual bool ConfirmCancel() { return true; }
  // Idle refresh of the frame's own buttons.
  virtual void RefreshButtons() {}

  void OnOK() override { Next(); }
  void OnCancel() override { Cancel(); }
  void OnKickIdle() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

  UINT recordedNext_ = 0;

 private:
  UINT PageIdAt(int index) const;
  LRESULT OnWizardCommand(WPARAM action, LPARAM value);

  QS_CTabCtrlIDlg2 tab_;
  std::vector<QS_CWizardTabBaseDlg*> pages_;
};

}  // namespace halvik::ui
