#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <iterator>
#include <memory>

#include "common/win/ui_language.h"
#include "control/core/error_codes.h"
#include "control/core/folders.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/wide_text.h"
#include "control/profile/app_presets.h"
#include "control/ui/wizard_pages.h"

namespace halvik::control {
namespace {

constexpr int kList = 3013;
constexpr UINT kMsgSelectItem = 1019;
constexpr UINT kMsgSizeFormat = 1021;
constexpr UINT kMsgUseCamera = 1017;

struct Column {
  UINT title;
  int width;
};
// Widths are in pixels: 221 + 121 + 221 = 563 of the 616 that kListRect spans.
constexpr Column kColumns[] = {{1018, 221}, {1048, 121}, {1046, 221}};
// The list's place on the page.
constexpr RECT kListRect{21, 60, 637, 261};
// The columns after the name: the size and the comment.
constexpr int kSizeColumn = 1, kCommentColumn = 2;

// The control copies the text before SendMessageW returns, so callers may pass a temporary string,
// and the cast is needed only because the field is not const.
void SetCell(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool English() { return win::ChosenUiLanguage() == win::UiLanguage::English; }

// The library's format text has to take the width first and the height second.
std::wstring SizeText(const engine::CapDst& dst) {
  wchar_t text[128] = {};
  std::swprintf(text, 128, LoadLibraryText(kMsgSizeFormat).c_str(), dst.nWidth, dst.nHeight);
  return text;
}

}  // namespace

int CProfCapAppListCtrl::Fill(const std::string& folder) {
  SetDataRelease([](LPARAM data) { delete reinterpret_cast<sProfCapAppData*>(data); });
  int rows = 0;
  for (std::unique_ptr<sProfCapAppData>& preset : ReadAppPresets(folder)) {
    // The delivered presets are Shift-JIS files, read whole whatever the code page.
    const int row =
        InsertRow(rows, FromShiftJis(PresetName(*preset, English())), reinterpret_cast<LPARAM>(preset.get()));
    if (row < 0) continue;
    const sProfCapAppData* data = preset.release();  // the row owns it now
    SetCell(Hwnd(), row, kSizeColumn, SizeText(data->dst));
    SetCell(Hwnd(), row, kCommentColumn, FromShiftJis(PresetComment(*data, English())));
    ++rows;
  }
  return rows;
}

BOOL CWizardTabUsesAppDlg::OnInitDialog() {
  const HWND list = Item(kList);
  if (!list || !list_.Attach(list)) {
    ShowErrorBox(kMsgInitFailed, nullptr, kErrAppStart);
    return TRUE;
  }
  SetWindowPos(list, nullptr, kListRect.left, kListRect.top, kListRect.right - kListRect.left,
               kListRect.bottom - kListRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The first argument is the mask, so other extended styles of the list are left alone.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    const std::wstring title = LoadLibraryText(kColumns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.cx = kColumns[i].width;
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  std::string folder;
  // Without a folder the list stays empty, and ValidateNext then stops at its check for a selected
  // row.
  if (AppPresetFolder(folder)) list_.Fill(folder);
  LVITEMA select{};
  select.stateMask = select.state = LVIS_SELECTED | LVIS_FOCUSED;
  // The zero is the index of the first row; on an empty list the message changes nothing.
  SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
  return TRUE;
}

bool CWizardTabUsesAppDlg::ValidateNext() {
  if (!CapData()) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrAppNoCapData);
    return false;
  }
  const std::vector<int> rows = list_.SelectedRows();
  if (rows.empty()) {
    ShowErrorBox(kMsgSelectItem, nullptr, kErrAppNoRow);
    return false;
  }
  const auto* preset = reinterpret_cast<const sProfCapAppData*>(list_.RowData(rows.front()));
  if (!preset) {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrAppRowWithoutPreset);
    return false;
  }
  CapData()->dst.nWidth = preset->dst.nWidth;
  CapData()->dst.nHeight = preset->dst.nHeight;
  CapData()->dst.hPreviewWnd = nullptr;
  ShowFormattedMessageBox(kMsgUseCamera, FromShiftJis(PresetName(*preset, English())), MB_OK);
  return true;
}

}  // namespace halvik::control
