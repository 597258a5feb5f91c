/*
 * Asks whether to record the desktop or a movie file and keeps the answer in the mode of the
 * shared wizard context. OnInitDialog derives the mode from the capture record's source kind and
 * selects the matching choice; ValidateNext turns the selection back into a mode. The capture
 * record itself is only read here.
 */
#include "control/core/messages.h"
#include "control/core/error_codes.h"
#include "control/skin/skin_text.h"
#include "control/ui/wizard_pages.h"

namespace halvik::control {
namespace {

// The order has to match kDesktopChoice and kMovieChoice, which are indexes into this table.
constexpr std::array<WizardChoice, 2> kModeChoices{{
    {3003, 110, 2099, 2100, 2101, 2097, 1056},
    {3002, 207, 2102, 2103, 2104, 2098, 1057},
}};
constexpr int kDesktopChoice = 0, kMovieChoice = 1;
constexpr int kNoteStatic = 3057;
constexpr int kNoteTop = 332, kNoteBottom = 346;
constexpr COLORREF kNoteColour = RGB(195, 177, 161);

}  // namespace

CWizardTabModeDlg::CWizardTabModeDlg(WizardContext& context)
    : CWizardPage(kPageMode, kChoicePageBackground, context), choices_(kModeChoices) {}

BOOL CWizardTabModeDlg::OnInitDialog() {
  // No callback is given, because a selection has no effect until ValidateNext reads it.
  if (!choices_.Attach(*this, nullptr)) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrModeStart);
    return TRUE;
  }
  // The condition covers both tests, so a missing record gives the desktop mode.
  context_.mode = CapData() && CapData()->src.nKind == engine::kCapKindMovie ? kModeMovie : kModeDesktop;
  choices_.Select(context_.mode == kModeMovie ? kMovieChoice : kDesktopChoice);
  return TRUE;
}

bool CWizardTabModeDlg::ValidateNext() {
  if (!CapData()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrModeNoCapData);
    return false;
  }
  const int selected = choices_.Selected();
  if (selected < 0) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrModeNoChoice);
    return false;
  }
  context_.mode = selected == kDesktopChoice ? kModeDesktop : kModeMovie;
  return true;
}

void CWizardTabModeDlg::OnDraw(HDC dc, const RECT& client) {
  CWizardPage::OnDraw(dc, client);
  choices_.DrawPicture(dc, Skin());
  const RECT band{client.left, kNoteTop, client.right, kNoteBottom};
  ui::DrawSkinText(dc, Skin().Font(kNoteFont), ui::ItemText(Hwnd(), kNoteStatic), band, kNoteColour,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace halvik::control
