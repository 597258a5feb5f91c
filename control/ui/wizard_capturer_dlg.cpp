/*
 * Builds the dialog around its five page objects and runs the two modal flows that use it. A flow
 * copies the current capture data, lets the pages write into that copy through a pointer, and
 * passes it to the engine only after the dialog ended with OK. StartFrame works in a fixed order:
 * skin, placement, buttons and page host, sizes, preview mode, pages. The preview mode it switches
 * on is switched off again in OnDestroy.
 */
#include "control/ui/wizard_capturer_dlg.h"

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/state_words.h"
#include "control/skin/skin_bitmap.h"
#include "control/skin/skin_text.h"
#include "control/ui/wizard_rules.h"

namespace halvik::control {
namespace {

constexpr int kHost = 3000;
constexpr int kBack = 3001;
constexpr int kCross = 3054;
constexpr UINT kIcon = 2003;
constexpr UINT kFaceNameString = 1052;
constexpr POINT kHostAt{20, 37};
constexpr UINT kStringOk = 2004;
constexpr UINT kStringCancel = 2005;
// The capture selection's start keys: the method page, or the movie file page.
constexpr int kStartKeyMethod = 3, kStartKeyFile = 5;

struct ButtonSkin {
  int id;
  int x, y;
  UINT normal, pressed, disabled, hover;
};
constexpr ButtonSkin kBackSkin{kBack, 146, 406, 2072, 2073, 2072, 2074};
constexpr ButtonSkin kCrossSkin{kCross, 654, 3, 2081, 2082, 2081, 2083};
constexpr ButtonSkin kWizardSkins[2] = {{IDOK, 304, 406, 2075, 2076, 2075, 2077},
                                        {IDCANCEL, 462, 406, 2078, 2079, 2078, 2080}};
constexpr ButtonSkin kSingleSkins[2] = {{IDOK, 304, 406, 2124, 2122, 2124, 2123},
                                        {IDCANCEL, 462, 406, 2127, 2125, 2127, 2126}};

bool Skin(ui::QS_CBmpButton& button, HWND dialog, const ButtonSkin& skin) {
  const HWND window = GetDlgItem(dialog, skin.id);
  if (!window || !button.Attach(window)) return false;
  if (!button.SetFaces(skin.normal, skin.pressed, skin.disabled, skin.hover)) return false;
  SetWindowPos(window, nullptr, skin.x, skin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace

CWizardCapturerDlg::CWizardCapturerDlg(CQuenbyCapData* capData, CQuenbyMain& main, BringToFront bringToFront,
                                       int startKey)
    : CWizardFrame(kWizardTemplate),
      bringToFront_(std::move(bringToFront)),
      startKey_(startKey),
      placement_(kWizardPlacementSection),
      context_{capData, main, skin_},
      mode_(context_),
      quality_(context_),
      method_(context_),
      app_(context_),
      file_(context_) {
  OnCommandId(kBack, [this] { Back(); });
  OnCommandId(kCross, [this] { Cancel(); });
  OnCommandId(IDOK, [this] { Next(); });
  OnCommandId(IDCANCEL, [this] { Cancel(); });
  // A non-zero start key also puts the base class into single-page mode, so an accepted Next ends
  // the dialog instead of asking the page where to go.
  SetSinglePage(SingleMode());
}

bool CWizardCapturerDlg::SkinButtons() {
  const ButtonSkin* skins = SingleMode() ? kSingleSkins : kWizardSkins;
  return Skin(back_, Hwnd(), kBackSkin) && Skin(cross_, Hwnd(), kCrossSkin) && Skin(next_, Hwnd(), skins[0]) &&
         Skin(close_, Hwnd(), skins[1]);
}

BOOL CWizardCapturerDlg::OnInitDialog() {
  StartFrame();
  if (!SingleMode()) {
    if (!context_.capData) ShowErrorBox(kMsgInitFailed, nullptr, kErrWizardNoCapData);
    return TRUE;
  }
  // CreatePages shows page 2002 in both forms, so the selection still has to move to its own page:
  // key 3 gives 2004, key 5 gives 2006.
  const UINT page = wizard::PageOfStartKey(startKey_);
  if (page == 0 || !ShowPage(page)) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrWizardStartKey);
  }
  ShowWindow(Item(kBack), SW_HIDE);
  ui::SetItemText(Hwnd(), IDOK, LoadLibraryText(kStringOk));
  ui::SetItemText(Hwnd(), IDCANCEL, LoadLibraryText(kStringCancel));
  return TRUE;
}

void CWizardCapturerDlg::StartFrame() {
  CWizardFrame::OnInitDialog();
  const HINSTANCE instance = LibraryInstance();
  // Before the pages start, since they add their pictures to it.
  skin_.Load(instance, LoadLibraryText(kFaceNameString));
  const auto icon = reinterpret_cast<LPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(kIcon)));
  SendMessageA(Hwnd(), WM_SETICON, ICON_BIG, icon);
  SendMessageA(Hwnd(), WM_SETICON, ICON_SMALL, icon);
  if (bringToFront_) bringToFront_(Hwnd());

  const LONG_PTR style = GetWindowLongPtrA(Hwnd(), GWL_STYLE);
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the test compares with the
  // whole mask; a window with a border alone keeps its style.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    SetWindowLongPtrA(Hwnd(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION));
    // Windows keeps using the old frame metrics after a style change until SWP_FRAMECHANGED makes
    // it work them out again.
    SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  placement_.Restore(Hwnd());

  if (!SkinButtons() || !AttachHost(kHost)) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrWizardFrameStart);
    return;
  }
  // The page host takes the size of the pages' background.
  const SIZE frame = skin_.BitmapSize(kWizardFrameBitmap), page = skin_.BitmapSize(kChoicePageBackground);
  // Only the restored position survives here: SWP_NOMOVE keeps it, while the size becomes that of
  // the frame picture.
  SetWindowPos(Hwnd(), nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(Item(kHost), nullptr, kHostAt.x, kHostAt.y, page.cx, page.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  SetMinTrackSize(frame);

  previewOn_ = context_.main.SetPreviewMode(true) != 0;
  if (!CreatePages()) ShowErrorBox(kMsgInitFailed, nullptr, kErrWizardFrameStart);
}

// The order of the list fixes the tab indices. The mode page must stay first, because OnKickIdle
// takes index 0 for the page without a Back button.
bool CWizardCapturerDlg::CreatePages() {
  for (CWizardPage* page : {static_cast<CWizardPage*>(&mode_), static_cast<CWizardPage*>(&quality_),
                            static_cast<CWizardPage*>(&method_), static_cast<CWizardPage*>(&app_),
                            static_cast<CWizardPage*>(&file_)}) {
    if (!AddPage(page)) return false;
  }
  // A false from ShowPage is no failure when the mode page is the current one anyway.
  return ShowPage(kPageMode) || CurrentPageId() == kPageMode;
}

void CWizardCapturerDlg::OnDestroy() {
  placement_.Save(Hwnd());
  if (previewOn_) context_.main.SetPreviewMode(false);
  previewOn_ = false;
  CWizardFrame::OnDestroy();
}

void CWizardCapturerDlg::OnDraw(HDC dc, const RECT& client) {
  if (const HBITMAP frame = skin_.Bitmap(kWizardFrameBitmap)) ui::DrawBitmap(dc, frame, 0, 0);
  else FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void CWizardCapturerDlg::OnKickIdle() {
  CWizardFrame::OnKickIdle();
  // Back shows on every page of the full wizard but the first.
  const bool showBack = !SingleMode() && CurrentIndex() != 0;
  // Idle calls come often, so ShowWindow runs only when the button's visibility differs from what
  // is wanted.
  if ((IsWindowVisible(Item(kBack)) != FALSE) != showBack) ShowWindow(Item(kBack), showBack ? SW_SHOW : SW_HIDE);
}

// Gives 0 for a cancel, a refused setting or a capture that failed to start; in the last case the
// setting is already applied. Answering No to the start question still gives 1.
int RunWizardFlow(CQuenbyMain& main, HWND owner, CWizardCapturerDlg::BringToFront bringToFront) {
  if (main.IsCameraInUse()) ShowMessageBox(kMsgCameraInUse, MB_OK);
  CQuenbyCapData working = main.Current();
  CWizardCapturerDlg wizard(&working, main, std::move(bringToFront));
  if (wizard.DoModal(owner) != IDOK) return 0;
  if (!main.ApplyCapData(working)) return 0;
  if (ShowMessageBox(kMsgStartCapture, MB_YESNO | MB_ICONQUESTION) != IDYES) return 1;
  return main.Execute(kCommandRun) ? 1 : 0;
}

int RunCaptureSelectionFlow(CQuenbyMain& main, HWND owner, CWizardCapturerDlg::BringToFront bringToFront) {
  // Taken before the dialog switches the preview mode on, so it tells whether capture ran when the
  // flow began.
  const bool wasPlaying = (main.CaptureState() & kCapPlaying) != 0;
  CQuenbyCapData working = main.Current();
  const int kind = working.src.nKind;
  if (kind != engine::kCapKindWindow && kind != engine::kCapKindDesktop && kind != engine::kCapKindMovie) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrSelectionSourceKind);
    return 0;
  }
  const int startKey = kind == engine::kCapKindMovie ? kStartKeyFile : kStartKeyMethod;
  CWizardCapturerDlg selection(&working, main, std::move(bringToFront), startKey);
  // A cancel skips ApplyCapData but still reaches the restart below, so capture that ran before
  // runs again with the setting unchanged.
  if (selection.DoModal(owner) == IDOK && !main.ApplyCapData(working)) return 0;
  if (wasPlaying && !main.Execute(kCommandRun)) return 0;
  return 1;
}

}  // namespace halvik::control
