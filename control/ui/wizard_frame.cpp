#include "control/ui/wizard_frame.h"

namespace halvik::ui {

bool QS_CWizardTabBaseDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (message == WM_LBUTTONDOWN) {
    const HWND top = GetAncestor(Hwnd(), GA_ROOT);
    if (top && !IsZoomed(top)) {
      POINT cursor{};
      GetCursorPos(&cursor);
      PostMessageA(top, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
    }
    result = 0;
    return true;
  }
  return QS_CTabItemUpdateDlg::OnMessage(message, wParam, lParam, result);
}

bool QS_CWizardBaseDlg::AttachHost(int tabId) {
  if (!tab_.Attach(Item(tabId))) return false;
  tab_.SetPagesCoverControl(true);
  return true;
}

bool QS_CWizardBaseDlg::AddPage(QS_CWizardTabBaseDlg* page) {
  if (!tab_.AddPage(page, "")) return false;
  pages_.push_back(page);
  return true;
}

QS_CWizardTabBaseDlg* QS_CWizardBaseDlg::CurrentPage() const {
  const int index = tab_.CurrentIndex();
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)] : nullptr;
}

UINT QS_CWizardBaseDlg::CurrentPageId() const {
  const QS_CWizardTabBaseDlg* page = CurrentPage();
  return page ? page->PageId() : 0;
}

UINT QS_CWizardBaseDlg::PageIdAt(int index) const {
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)]->PageId() : 0;
}

bool QS_CWizardBaseDlg::ShowPage(UINT pageId) {
  if (pageId == 0 || !tab_.SelectPageById(pageId)) return false;
  if (QS_CWizardTabBaseDlg* page = CurrentPage()) {
    SetFocus(page->Hwnd());
  }
  InvalidateRect(Hwnd(), nullptr, FALSE);
  return true;
}

void QS_CWizardBaseDlg::Next() {
  QS_CWizardTabBaseDlg* page = CurrentPage();
  if (!page || !page->ValidateNext()) return;
  if (const UINT wanted = page->NextPageId()) recordedNext_ = wanted;
  UINT target = PageIdAt(tab_.CurrentIndex() + 1);
  RedirectNext(page->PageId(), target);
  ShowPage(target);
}

void QS_CWizardBaseDlg::Back() {
  QS_CWizardTabBaseDlg* page = CurrentPage();
  if (!page || !page->PrepareBack()) return;
  UINT target = PageIdAt(tab_.CurrentIndex() - 1);
  RedirectBack(page->PageId(), target);
  ShowPage(target);
}

void QS_CWizardBaseDlg::Cancel() {
  QS_CWizardTabBaseDlg* page = CurrentPage();
  if (page && !page->AllowCancel()) return;
  if (!ConfirmCancel()) return;
  EndDialog(IDCANCEL);
}

void QS_CWizardBaseDlg::OnKickIdle() {
  QS_CSizeChangeDlgFrame::OnKickIdle();
  RefreshButtons();
}

LRESULT QS_CWizardBaseDlg::OnWizardCommand(WPARAM action, LPARAM value) {
  switch (action) {
    case kWizardNext:
      Next();
      return 1;
    case kWizardBack:
      Back();
      return 1;
    case kWizardCancel:
      Cancel();
      return 1;
    case kWizardFinish:
      Finish();
      return 1;
    case kWizardSetNextId:
      recordedNext_ = static_cast<UINT>(value);
      return 1;
    case kWizardGetNextId:
      return static_cast<LRESULT>(recordedNext_);
    case kWizardAskNextId: {
      QS_CWizardTabBaseDlg* page = CurrentPage();
      return page ? static_cast<LRESULT>(page->NextPageId()) : 0;
    }
    default:
      return 0;
  }
}

bool QS_CWizardBaseDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case kWizardCommand:
      SetMessageResult(OnWizardCommand(wParam, lParam));
      result = TRUE;
      return true;
    case WM_NCHITTEST: {
      // The background moves the wizard like a title bar would.
      const LRESULT hit = DefWindowProcA(Hwnd(), message, wParam, lParam);
      SetMessageResult(hit == HTCLIENT ? HTCAPTION : hit);
      result = TRUE;
      return true;
    }
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMSUSPEND) {
        QS_CWizardTabBaseDlg* page = CurrentPage();
        if (page && !page->AllowSuspend()) {
          SetMessageResult(BROADCAST_QUERY_DENY);
          result = TRUE;
          return true;
        }
      }
      break;
    default:
      break;
  }
  return QS_CSizeChangeDlgFrame::OnMessage(message, wParam, lParam, result);
}

}  // namespace halvik::ui
