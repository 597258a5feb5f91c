/*
 * Turns button presses, dialog keys and message 1045 into moves between pages. The list pages_
 * runs parallel to the tab's indices, which is how the tab's current index leads to a page object.
 * That page is asked whether it may be left and where to, and ShowPage or EndDialog carries out
 * the answer. A derived dialog calls AttachHost first, then AddPage for its pages.
 */
#include "control/ui/wizard_frame.h"

namespace halvik::control {

bool CWizardFrame::AttachHost(int tabId) {
  if (!tab_.Attach(Item(tabId))) return false;
  tab_.SetPagesCoverControl(true);
  return true;
}

// Records the page only after the tab took it, so both keep the same indices. The pointer is not
// owned: the page must live as long as the frame uses it.
bool CWizardFrame::AddPage(CWizardPage* page) {
  if (!tab_.AddPage(page, L"")) return false;
  pages_.push_back(page);
  return true;
}

CWizardPage* CWizardFrame::CurrentPage() const {
  const int index = tab_.CurrentIndex();
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)] : nullptr;
}

UINT CWizardFrame::CurrentPageId() const {
  const CWizardPage* page = CurrentPage();
  return page ? page->PageId() : 0;
}

bool CWizardFrame::ShowPage(UINT pageId) {
  if (pageId == kStayOnPage || !tab_.SelectPageById(pageId)) return false;
  if (CWizardPage* page = CurrentPage()) {
    SetFocus(page->Hwnd());
  }
  InvalidateRect(Hwnd(), nullptr, FALSE);
  return true;
}

void CWizardFrame::Next() {
  CWizardPage* page = CurrentPage();
  // Validation comes before NextPage, so a mode that the page stores while validating already
  // counts for the target.
  if (!page || !page->ValidateNext()) return;
  const UINT target = singlePage_ ? kFinishWizard : page->NextPage();
  if (target == kFinishWizard) {
    Finish();
    return;
  }
  ShowPage(target);
}

void CWizardFrame::Back() {
  CWizardPage* page = CurrentPage();
  if (!page || !page->PrepareBack()) return;
  ShowPage(singlePage_ ? kStayOnPage : page->BackPage());
}

void CWizardFrame::Cancel() {
  CWizardPage* page = CurrentPage();
  if (page && !page->AllowCancel()) return;
  EndDialog(IDCANCEL);
}

LRESULT CWizardFrame::OnWizardCommand(WPARAM action, LPARAM value) {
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
    // Unlike kWizardNext, this ends the dialog with OK without asking the page to validate.
    case kWizardFinish:
      Finish();
      return 1;
    case kWizardSetNextId:
      recordedNext_ = static_cast<UINT>(value);
      return 1;
    case kWizardGetNextId:
      return static_cast<LRESULT>(recordedNext_);
    case kWizardAskNextId:
      // No page names a next page id of its own to record (Next leads by NextPage()).
      return 0;
    default:
      return 0;
  }
}

bool CWizardFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case kWizardCommand:
      // A dialog procedure hands its answer over through the message result; TRUE in itself only
      // says that the message was handled.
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
        CWizardPage* page = CurrentPage();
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

}  // namespace halvik::control
