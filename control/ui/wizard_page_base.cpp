#include "control/ui/wizard_page_base.h"

#include "control/core/library_module.h"
#include "control/skin/skin_bitmap.h"
#include "engine/win/gdi_owners.h"

namespace halvik::control {
namespace {

constexpr UINT kFaceNameString = 1052;
constexpr UINT kPictureFrame = 2084;
constexpr RECT kHeadingRect{16, 24, 637, 44};
constexpr RECT kPictureBoxRect{419, 87, 653, 290};
constexpr RECT kCaptionRect{419, 277, 648, 289};

}  // namespace

void DrawWizardText(HDC dc, const std::string& text, RECT area, int height, int weight, COLORREF colour,
                    UINT format) {
  const std::string face = LoadLibraryString(kFaceNameString);
  const HFONT font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
  engine::SelectedObject selected(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), -1, &area, format | DT_NOPREFIX);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  selected.Restore();
  DeleteObject(font);
}

std::string DialogItemText(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void CWizardTabBaseDlg::OnDraw(HDC dc, const RECT& client) {
  const ui::GdiBitmap background = ui::LoadSkinBitmap(LibraryInstance(), backgroundId_);
  if (background) {
    ui::StretchBitmap(dc, background.Get(), client);
  } else {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  DrawWizardText(dc, DialogItemText(Hwnd(), kHeadingStatic), kHeadingRect, 20, 800, RGB(136, 97, 63),
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CWizardTabCapBaseDlg::DrawPictureBox(HDC dc, UINT pictureId, UINT captionId) const {
  const HINSTANCE instance = LibraryInstance();
  if (const ui::GdiBitmap frame = ui::LoadSkinBitmap(instance, kPictureFrame)) ui::DrawBitmap(dc, frame.Get(), 429, 87);
  if (pictureId != 0) {
    if (const ui::GdiBitmap picture = ui::LoadSkinBitmap(instance, pictureId)) {
      ui::DrawBitmap(dc, picture.Get(), 434, 91);
    }
  }
  if (captionId != 0) {
    DrawWizardText(dc, LoadLibraryString(captionId), kCaptionRect, 12, 700, RGB(231, 191, 126),
                   DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
}

void CWizardTabCapBaseDlg::InvalidatePictureBox() const { InvalidateRect(Hwnd(), &kPictureBoxRect, FALSE); }

}  // namespace halvik::control
