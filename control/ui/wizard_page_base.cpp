#include "control/ui/wizard_page_base.h"

#include <iterator>

#include "control/core/library_module.h"
#include "control/skin/skin_bitmap.h"
#include "control/skin/skin_text.h"
#include "control/ui/wizard_rules.h"

namespace halvik::control {
namespace {

constexpr RECT kHeadingRect{16, 24, 637, 44};
constexpr COLORREF kHeadingColour = RGB(136, 97, 63);
// Encloses the caption rectangle as well, so InvalidatePictureBox also refreshes the caption when
// the choice changes.
constexpr RECT kPictureBoxRect{419, 87, 653, 290};
constexpr POINT kPictureFrameAt{429, 87};
constexpr POINT kPictureAt{434, 91};
constexpr RECT kCaptionRect{419, 277, 648, 289};
constexpr COLORREF kCaptionColour = RGB(231, 191, 126);

}  // namespace

std::wstring DialogItemText(HWND dialog, int id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
  return text;
}

void DrawPictureBox(HDC dc, const CWizardSkin& skin, UINT pictureId, UINT captionId) {
  ui::DrawBitmap(dc, skin.Bitmap(kPictureFrameBitmap), kPictureFrameAt.x, kPictureFrameAt.y);
  if (pictureId != 0) ui::DrawBitmap(dc, skin.Bitmap(pictureId), kPictureAt.x, kPictureAt.y);
  if (captionId != 0) {
    // Unclipped: the last letter of a right-aligned Latin caption in bold can reach a pixel or
    // two past the rectangle, still inside the picture box that is repainted with it.
    ui::DrawSkinText(dc, skin.Font(kCaptionFont), LoadLibraryText(captionId), kCaptionRect, kCaptionColour,
                     DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  }
}

void InvalidatePictureBox(HWND page) { InvalidateRect(page, &kPictureBoxRect, FALSE); }

// With mode 2, page 2002 leads to 2006; a page id the rules do not know gives kStayOnPage.
UINT CWizardPage::NextPage() const { return wizard::NextPage(PageId(), context_.mode, kStayOnPage); }

UINT CWizardPage::BackPage() const { return wizard::BackPage(PageId(), context_.mode, kStayOnPage); }

void CWizardPage::OnDraw(HDC dc, const RECT& client) {
  if (const HBITMAP background = Skin().Bitmap(backgroundId_)) {
    ui::StretchBitmap(dc, background, client);
  } else {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ui::DrawSkinText(dc, Skin().Font(kHeadingFont), ui::ItemText(Hwnd(), kHeadingStatic), kHeadingRect,
                   kHeadingColour, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

bool CWizardPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (message == WM_LBUTTONDOWN) {
    // A press on the background drags the whole wizard, unless it is maximised.
    const HWND top = GetAncestor(Hwnd(), GA_ROOT);
    if (top && !IsZoomed(top)) {
      POINT cursor{};
      GetCursorPos(&cursor);
      // Non-client messages carry screen coordinates, hence GetCursorPos instead of lParam.
      // Posting lets this handler return before the wizard's move loop starts.
      PostMessageA(top, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
    }
    result = 0;
    return true;
  }
  return QS_CTabItemUpdateDlg::OnMessage(message, wParam, lParam, result);
}

}  // namespace halvik::control
