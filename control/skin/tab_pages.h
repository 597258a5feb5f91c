// Tab controls whose pages are child dialogs. Each page is created with the tab
// control's owner dialog as parent and placed over the tab's display area; only the
// selected page is visible. The second form asks the current page whether it may be
// left before the selection changes and tells the new page it was activated; the third
// also follows size changes. Pages are found by their page id (their template id).
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "control/skin/dialog_sp.h"
#include "control/skin/reflected_control.h"
#include "control/skin/size_change_dlg.h"

namespace halvik::ui {

// A child dialog used as a tab page.
class QS_CTabItemDlg : public QS_CDialogSP {
 public:
  using QS_CDialogSP::QS_CDialogSP;
  UINT PageId() const { return TemplateId(); }

  // Asked before the selection moves away from this page; false keeps it.
  virtual bool CanLeave() { return true; }
  // The page has just become the selected one.
  virtual void OnActivated() {}
};

// A resizable page: size deltas to a hook and double-buffered painting.
class QS_CTabItemSizeCDlg : public QS_CTabItemDlg {
 public:
  explicit QS_CTabItemSizeCDlg(UINT templateId);

 protected:
  virtual void OnSizeDelta(int dx, int dy) { (void)dx, (void)dy; }
  virtual void OnDraw(HDC dc, const RECT& client);
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  SizeChangeSupport support_;
};

// A page that refreshes its command state when its dialog's loop goes idle; OnIdle runs
// first.
class QS_CTabItemUpdateDlg : public QS_CTabItemSizeCDlg {
 public:
  using QS_CTabItemSizeCDlg::QS_CTabItemSizeCDlg;

 protected:
  virtual void OnIdle() {}
  void OnKickIdle() override {
    OnIdle();
    QS_CTabItemSizeCDlg::OnKickIdle();
  }
};

class QS_CTabCtrlIDlg : public ReflectedControl {
 public:
  // Adds a tab titled `title` with `page` (not owned) as its page; false when the page
  // could not be created. The first page added is shown.
  bool AddPage(QS_CTabItemDlg* page, const wchar_t* title);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  QS_CTabItemDlg* Page(int index) const;
  int CurrentIndex() const;
  QS_CTabItemDlg* CurrentPage() const { return Page(CurrentIndex()); }
  // Index of the page with `pageId`, or -1.
  int FindPage(UINT pageId) const;
  // Moves the selection; false when the current page refused to be left or `index` is
  // not a page.
  bool SelectPage(int index);
  bool SelectPageById(UINT pageId) { return SelectPage(FindPage(pageId)); }

  // Pages cover the whole control instead of its display area (a tab control that only
  // hosts pages and is never shown).
  void SetPagesCoverControl(bool cover) { coverControl_ = cover; }
  // The pages' rectangle in the owner dialog's client coordinates.
  RECT PageRect() const;
  void PlacePages() const;

 protected:
  virtual bool CanLeaveCurrent() { return true; }
  virtual void OnPageActivated(int index) { (void)index; }
  bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void ShowOnly(int index) const;

  std::vector<QS_CTabItemDlg*> pages_;
  bool coverControl_ = false;
};

class QS_CTabCtrlIDlg2 : public QS_CTabCtrlIDlg {
 public:
  // Extra hooks beside the pages' own: may the selection leave `from`? and `page` was activated.
  void SetLeaveHook(std::function<bool(QS_CTabItemDlg* from)> hook) { leaveHook_ = std::move(hook); }
  void SetActivatedHook(std::function<void(QS_CTabItemDlg* page)> hook) { activatedHook_ = std::move(hook); }

 protected:
  bool CanLeaveCurrent() override;
  void OnPageActivated(int index) override;

 private:
  std::function<bool(QS_CTabItemDlg*)> leaveHook_;
  std::function<void(QS_CTabItemDlg*)> activatedHook_;
};

class QS_CTabCtrlISizeCDlg2 : public QS_CTabCtrlIDlg2 {
 public:
  // Grows the control by the deltas and places every page over its new area.
  void Resize(int dx, int dy);
};

}  // namespace halvik::ui
