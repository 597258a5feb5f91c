#include "control/ui/param_tab_dst_info_dlg.h"

#include <array>
#include <cwchar>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/profile/cap_data.h"
#include "control/skin/skin_text.h"

namespace halvik::control {
namespace {

constexpr int kResolutionList = 3039, kFrameRateList = 3033, kInUseText = 3053;
constexpr UINT_PTR kInUseTimer = 121;
constexpr UINT kInUseIntervalMs = 1000;
constexpr UINT kMsgResolutionFormat = 1021, kMsgFrameRateFormat = 1022;

struct Resolution {
  int width, height;
};
// The order users know from earlier versions: 640 x 480 comes before 560 x 420.
// The HD sizes come last, so the indexes of the others do not change.
constexpr std::array<Resolution, 11> kResolutions = {{
    {80, 60}, {160, 120}, {240, 180}, {320, 240}, {400, 300}, {480, 360}, {640, 480}, {560, 420}, {720, 480},
    {1280, 720}, {1920, 1080},
}};
constexpr std::array<int, 6> kFrameRates = {1, 10, 15, 24, 30, 60};
// Profile files are refused below the slowest rate offered here.
static_assert(kFrameRates.front() == kMinFps);

// Adds `text` to a drop-down list; false when the list refused it.
bool AddEntry(HWND list, const wchar_t* text) {
  const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  return index != CB_ERR && index != CB_ERRSPACE;
}

int Selection(HWND list) { return static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)); }

// An index of an entry of the list: a listed value or the unlisted one kept after them.
bool IsChoice(HWND list, int index) {
  return index >= 0 && index < static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
}

}  // namespace

BOOL CParamTabDstInfoDlg::OnInitDialog() {
  if (!Fill()) ShowErrorBox(kMsgInitFailed, nullptr, kErrOutputPageStart);
  SetTimer(Hwnd(), kInUseTimer, kInUseIntervalMs, nullptr);
  CheckInUse();
  return TRUE;
}

bool CParamTabDstInfoDlg::Fill() {
  const HWND resolutions = Item(kResolutionList);
  const HWND rates = Item(kFrameRateList);
  if (!resolutions || !rates) return false;
  const engine::CapDst& dst = main_.Current().dst;
  const std::wstring resolutionFormat = LoadLibraryText(kMsgResolutionFormat);
  const std::wstring rateFormat = LoadLibraryText(kMsgFrameRateFormat);
  wchar_t text[128] = {};

  // A size or rate that is not listed (an application preset may set one) is shown as one
  // more entry after the list and selected, so that OK keeps it unless the user picks another.
  int selected = -1;
  for (size_t i = 0; i < kResolutions.size(); ++i) {
    std::swprintf(text, 128, resolutionFormat.c_str(), kResolutions[i].width, kResolutions[i].height);
    if (!AddEntry(resolutions, text)) return false;
    if (kResolutions[i].width == dst.nWidth && kResolutions[i].height == dst.nHeight) selected = static_cast<int>(i);
  }
  if (selected < 0) {
    std::swprintf(text, 128, resolutionFormat.c_str(), dst.nWidth, dst.nHeight);
    if (!AddEntry(resolutions, text)) return false;
    selected = static_cast<int>(kResolutions.size());
  }
  SendMessageA(resolutions, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);

  selected = -1;
  for (size_t i = 0; i < kFrameRates.size(); ++i) {
    std::swprintf(text, 128, rateFormat.c_str(), kFrameRates[i]);
    if (!AddEntry(rates, text)) return false;
    if (kFrameRates[i] == dst.nFps) selected = static_cast<int>(i);
  }
  if (selected < 0) {
    std::swprintf(text, 128, rateFormat.c_str(), dst.nFps);
    if (!AddEntry(rates, text)) return false;
    selected = static_cast<int>(kFrameRates.size());
  }
  SendMessageA(rates, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return true;
}

void CParamTabDstInfoDlg::CheckInUse() {
  const bool inUse = main_.IsCameraInUse() != 0;
  if (inUse == inUseShown_) return;
  inUseShown_ = inUse;
  ui::SetItemText(Hwnd(), kInUseText, inUse ? LoadLibraryText(kMsgCameraInUse) : std::wstring());
}

bool CParamTabDstInfoDlg::Apply() {
  engine::CapDst dst = main_.Current().dst;
  const HWND resolutions = Item(kResolutionList);
  const HWND rates = Item(kFrameRateList);
  const int resolution = Selection(resolutions);
  const int rate = Selection(rates);
  if (!IsChoice(resolutions, resolution) || !IsChoice(rates, rate)) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrOutputPageApply);
    return false;
  }
  // The entry after the list is the unlisted value the dialog opened with: it stays.
  if (static_cast<size_t>(resolution) < kResolutions.size()) {
    dst.nWidth = kResolutions[static_cast<size_t>(resolution)].width;
    dst.nHeight = kResolutions[static_cast<size_t>(resolution)].height;
  }
  if (static_cast<size_t>(rate) < kFrameRates.size()) dst.nFps = kFrameRates[static_cast<size_t>(rate)];
  if (!main_.SetDestination(&dst)) {
    ShowErrorBox(kMsgDataSetFailed, nullptr, kErrOutputPageApply);
    return false;
  }
  return true;
}

void CParamTabDstInfoDlg::OnDestroy() { KillTimer(Hwnd(), kInUseTimer); }

bool CParamTabDstInfoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (message == WM_TIMER && wParam == kInUseTimer) {
    CheckInUse();
    result = 0;
    return true;
  }
  return CParamTabPage::OnMessage(message, wParam, lParam, result);
}

}  // namespace halvik::control
