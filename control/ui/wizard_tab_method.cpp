/*
 * Lets the user capture the whole screen, a region or a window, and previews the choice through
 * the engine while the page is open. The state is method_, region_ and window_: OnInitDialog loads
 * it from the capture record, and OnChoice, the overlay's messages and the window picker change
 * it. After a change, Preview passes the new source to the engine and ShowCaption describes it.
 * WriteChoice turns the state into a source for the preview and for the final record alike, and
 * the latter is written only in ValidateNext.
 */
#include <cwchar>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/wide_text.h"
#include "control/skin/skin_text.h"
#include "control/ui/capture_window_picker.h"
#include "control/ui/wizard_pages.h"

namespace halvik::control {
namespace {

// The order is fixed by the method numbers below: OnChoice takes the index plus one as the method.
constexpr std::array<WizardChoice, 3> kMethodChoices{{
    {3027, 68, 2114, 2115, 2116, 2107, 1060},
    {3011, 156, 2111, 2112, 2113, 2106, 1059},
    {3029, 246, 2108, 2109, 2110, 2105, 1058},
}};
constexpr int kCaptionStatic = 3025;
constexpr int kCaptionTop = 50, kCaptionBottom = 62;
constexpr COLORREF kCaptionColour = RGB(195, 177, 161);
// Methods: the choice index plus one.
constexpr int kMethodWholeScreen = 1, kMethodRegion = 2, kMethodWindow = 3;
constexpr UINT kMsgWholeDesktop = 1013;
constexpr UINT kMsgRegion = 1014;
constexpr UINT kMsgWindow = 1015;
constexpr UINT kMsgSelectMethod = 1010;
constexpr UINT kRegionChanged = WM_USER + 21;  // 1045 from the overlay
constexpr UINT kWindowFound = WM_USER + 22;    // 1046 from the picker

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

CWizardTabCapMethodDlg::CWizardTabCapMethodDlg(WizardContext& context)
    : CWizardPage(kPageMethod, kChoicePageBackground, context), choices_(kMethodChoices) {}

BOOL CWizardTabCapMethodDlg::OnInitDialog() {
  if (!overlay_.Start(Hwnd()) || !choices_.Attach(*this, [this](int index) { OnChoice(index); })) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrMethodStart);
    return TRUE;
  }
  // Stays in force when there is no record, when the source is of another kind such as a movie,
  // and when the desktop area is empty or equals the primary screen.
  method_ = kMethodWholeScreen;
  if (CapData() && CapData()->src.nKind == engine::kCapKindWindow) {
    method_ = kMethodWindow;
    window_ = CapData()->src.window.hWnd;
  } else if (CapData() && CapData()->src.nKind == engine::kCapKindDesktop) {
    const RECT area = CapData()->src.desktop.rcArea;
    // An empty area is the whole desktop to the engine.
    if (!IsRectEmpty(&area) && !SameRect(area, PrimaryScreenRect())) {
      // On a 1920 x 1080 primary screen, an area of 100, 100, 740, 580 arrives here, while 0, 0,
      // 1920, 1080 stays with the whole screen.
      method_ = kMethodRegion;
      region_ = area;
    }
  }
  choices_.Mark(method_ - 1);
  overlay_.SetNotify(Hwnd(), kRegionChanged);
  // Done for every method, so the overlay already has its place if the region is chosen later.
  overlay_.MoveTo(region_);
  return TRUE;
}

void CWizardTabCapMethodDlg::OnActivated() {
  // Methods start at 1, so a smaller value means none is set and would give a negative index.
  if (method_ >= kMethodWholeScreen) choices_.Select(method_ - 1);
}

void CWizardTabCapMethodDlg::ShowCaption() {
  std::wstring text;
  if (method_ == kMethodWholeScreen) {
    text = LoadLibraryText(kMsgWholeDesktop);
  } else if (method_ == kMethodRegion) {
    wchar_t buffer[512] = {};
    // The format text has to take four ints in the order left, top, right, bottom; the casts are
    // there because RECT holds LONGs.
    std::swprintf(buffer, 512, LoadLibraryText(kMsgRegion).c_str(), static_cast<int>(region_.left),
                  static_cast<int>(region_.top), static_cast<int>(region_.right), static_cast<int>(region_.bottom));
    text = buffer;
  } else if (method_ == kMethodWindow) {
    // The window's own title, whole: another application's title may be in any script.
    text = FormatText(LoadLibraryText(kMsgWindow), window_ ? ui::WideText(window_) : std::wstring());
  }
  ui::SetItemText(Hwnd(), kCaptionStatic, text);
  RECT band{};
  GetClientRect(Hwnd(), &band);
  band.top = kCaptionTop;
  band.bottom = kCaptionBottom;
  // OnDraw paints the caption from the static's text, so new text shows only once this band is
  // redrawn.
  InvalidateRect(Hwnd(), &band, FALSE);
}

void CWizardTabCapMethodDlg::OnChoice(int index) {
  // Set first, because Preview and ShowCaption both read it.
  method_ = index + 1;
  overlay_.Show(method_ == kMethodRegion);
  Preview();
  ShowCaption();
  // Comes last, with the previous window_ already previewed; a successful pick then repeats the
  // preview and caption for the new window.
  if (method_ == kMethodWindow) PickWindow();
}

void CWizardTabCapMethodDlg::PickWindow() {
  const HWND wizard = GetAncestor(Hwnd(), GA_ROOT);
  if (!wizard) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrMethodNoWizardWindow);
    return;
  }
  // Hidden so that the wizard does not cover the windows to pick from.
  ShowWindow(wizard, SW_HIDE);
  ui::CGetCaptureWindowHandle picker(Hwnd());
  picker.SetNotify(Hwnd(), kWindowFound);
  POINT cursor{};
  GetCursorPos(&cursor);
  const bool picked = picker.Run(cursor.x, cursor.y) && picker.Picked();
  // Has to come before the early return, or a cancelled pick would leave the wizard hidden.
  ShowWindow(wizard, SW_SHOW);
  if (!picked) return;
  window_ = picker.LastWindow();
  Preview();
  ShowCaption();
}

bool CWizardTabCapMethodDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (message == kRegionChanged) {
    // The message is only a signal, so the rectangle is fetched from the overlay; the picker's
    // message below carries its window in wParam.
    region_ = overlay_.Region();
    Preview();
    ShowCaption();
    result = TRUE;
    return true;
  }
  if (message == kWindowFound) {
    window_ = reinterpret_cast<HWND>(wParam);
    Preview();
    ShowCaption();
    result = TRUE;
    return true;
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

bool CWizardTabCapMethodDlg::WriteChoice(CQuenbyCapData* record) {
  if (!record) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrMethodNoRecord);
    return false;
  }
  switch (method_) {
    case kMethodWholeScreen:
      record->SetWholeDesktop();
      return true;
    case kMethodRegion:
      // Read again from the overlay, so the record gets its present place whatever the last
      // message reported.
      region_ = overlay_.Region();
      // Clears what an earlier source of another kind left behind before the new fields are set.
      record->src = {};
      record->src.nKind = engine::kCapKindDesktop;
      record->src.desktop.rcArea = region_;
      return true;
    case kMethodWindow:
      record->src = {};
      record->src.nKind = engine::kCapKindWindow;
      record->src.window.hWnd = window_;
      return true;
    default:
      ShowErrorBox(kMsgSelectMethod, nullptr, kErrMethodNoChoice);
      return false;
  }
}

void CWizardTabCapMethodDlg::Preview() {
  // A scratch record keeps the wizard's own record unchanged while the user tries out methods.
  CQuenbyCapData choice;
  if (!WriteChoice(&choice)) return;
  Main().SetSource(&choice.src);
  // A running capture is run again with the new source; an idle engine is not started from here.
  if (Main().Engine() && Main().Engine().IsExecute()) Main().Execute(kCommandRun);
}

void CWizardTabCapMethodDlg::StopPreview() {
  // Comes before the engine check, so the overlay disappears even when there is no engine to stop.
  overlay_.Show(false);
  if (!Main().Engine()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrNotExecuting);
    return;
  }
  // The wrapper reports a failure itself and tells the toolbar about the stop.
  Main().Execute(kCommandStop);
}

bool CWizardTabCapMethodDlg::ValidateNext() {
  if (!CapData()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrMethodNoCapData);
    return false;
  }
  // On failure the page stays as it is, with the preview still going.
  if (!WriteChoice(CapData())) return false;
  StopPreview();
  return true;
}

bool CWizardTabCapMethodDlg::PrepareBack() {
  // Going back leaves the capture record untouched, as the choice is written only by ValidateNext.
  StopPreview();
  return true;
}

void CWizardTabCapMethodDlg::OnDraw(HDC dc, const RECT& client) {
  CWizardPage::OnDraw(dc, client);
  choices_.DrawPicture(dc, Skin());
  // The same top and bottom as the band ShowCaption invalidates; if they differed, old caption
  // text could stay on screen.
  const RECT band{client.left, kCaptionTop, client.right, kCaptionBottom};
  ui::DrawSkinText(dc, Skin().Font(kCaptionFont), ui::ItemText(Hwnd(), kCaptionStatic), band, kCaptionColour,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace halvik::control
