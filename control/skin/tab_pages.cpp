/*
 * Keeps a list of page dialogs in step with the tabs of a native tab control, so that a tab's
 * index is also its page's index. A selection change arrives either through SelectPage or, after a
 * click, as reflected TCN_SELCHANGING and TCN_SELCHANGE; both ways ask CanLeaveCurrent first, then
 * show one page and call OnPageActivated. The selected index is not stored here but read back from
 * the control. Pages are siblings of the tab control, so placing them needs the owner dialog's
 * client coordinates.
 */
#include "control/skin/tab_pages.h"

#include <commctrl.h>

namespace halvik::ui {

QS_CTabItemSizeCDlg::QS_CTabItemSizeCDlg(UINT templateId)
    : QS_CTabItemDlg(templateId),
      support_([this](int dx, int dy) { OnSizeDelta(dx, dy); }, [this](HDC dc, const RECT& client) { OnDraw(dc, client); }) {}

void QS_CTabItemSizeCDlg::OnDraw(HDC dc, const RECT& client) { FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE)); }

bool QS_CTabItemSizeCDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (support_.Handle(Hwnd(), message, wParam, lParam, result)) return true;
  return QS_CTabItemDlg::OnMessage(message, wParam, lParam, result);
}

bool QS_CTabCtrlIDlg::AddPage(QS_CTabItemDlg* page, const wchar_t* title) {
  if (!Hwnd() || !page) return false;
  if (!page->Hwnd() && !page->Create(Parent())) return false;
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(title ? title : L"");
  const int index = PageCount();
  // The tab goes in before the page joins the list, so a failed insert leaves the list, and with
  // it the shared numbering, unchanged.
  if (SendMessageW(Hwnd(), TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) < 0) {
    return false;
  }
  pages_.push_back(page);
  PlacePages();
  if (CurrentIndex() < 0) SendMessageA(Hwnd(), TCM_SETCURSEL, 0, 0);
  ShowOnly(CurrentIndex());
  return true;
}

QS_CTabItemDlg* QS_CTabCtrlIDlg::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int QS_CTabCtrlIDlg::CurrentIndex() const { return static_cast<int>(SendMessageA(Hwnd(), TCM_GETCURSEL, 0, 0)); }

int QS_CTabCtrlIDlg::FindPage(UINT pageId) const {
  for (int i = 0; i < PageCount(); ++i) {
    if (pages_[static_cast<size_t>(i)]->PageId() == pageId) return i;
  }
  return -1;
}

bool QS_CTabCtrlIDlg::SelectPage(int index) {
  if (!Page(index)) return false;
  if (index == CurrentIndex()) return true;
  if (CurrentPage() && !CanLeaveCurrent()) return false;
  // TCM_SETCURSEL sends the parent neither TCN_SELCHANGING nor TCN_SELCHANGE, so the leave check
  // before it and the activation call after it have to be made here.
  SendMessageA(Hwnd(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowOnly(index);
  OnPageActivated(index);
  return true;
}

RECT QS_CTabCtrlIDlg::PageRect() const {
  RECT area{};
  GetWindowRect(Hwnd(), &area);
  // The RECT is mapped as two points, from the screen to the owner dialog. TCM_ADJUSTRECT with
  // FALSE then reduces the window rectangle to the display area below the tabs.
  MapWindowPoints(nullptr, Parent(), reinterpret_cast<POINT*>(&area), 2);
  if (!coverControl_) SendMessageA(Hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  return area;
}

void QS_CTabCtrlIDlg::PlacePages() const {
  const RECT area = PageRect();
  for (QS_CTabItemDlg* page : pages_) {
    SetWindowPos(page->Hwnd(), HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE);
  }
}

void QS_CTabCtrlIDlg::ShowOnly(int index) const {
  for (int i = 0; i < PageCount(); ++i) {
    ShowWindow(pages_[static_cast<size_t>(i)]->Hwnd(), i == index ? SW_SHOW : SW_HIDE);
  }
}

bool QS_CTabCtrlIDlg::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == static_cast<UINT>(TCN_SELCHANGING)) {
    result = CurrentPage() && !CanLeaveCurrent() ? TRUE : FALSE;  // TRUE keeps the selection
    return true;
  }
  if (header->code == static_cast<UINT>(TCN_SELCHANGE)) {
    // By TCN_SELCHANGE the control already reports the new index, so CurrentIndex names the page
    // to show.
    ShowOnly(CurrentIndex());
    OnPageActivated(CurrentIndex());
    result = 0;
    return true;
  }
  return false;
}

bool QS_CTabCtrlIDlg2::CanLeaveCurrent() {
  QS_CTabItemDlg* current = CurrentPage();
  if (current && !current->CanLeave()) return false;
  return !leaveHook_ || leaveHook_(current);
}

void QS_CTabCtrlIDlg2::OnPageActivated(int index) {
  QS_CTabItemDlg* page = Page(index);
  if (!page) return;
  page->OnActivated();
  if (activatedHook_) activatedHook_(page);
}

void QS_CTabCtrlISizeCDlg2::Resize(int dx, int dy) {
  RECT window{};
  GetWindowRect(Hwnd(), &window);
  SetWindowPos(Hwnd(), nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Has to follow the resize, because PageRect measures the control's present window.
  PlacePages();
}

}  // namespace halvik::ui
