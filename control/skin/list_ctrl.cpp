/*
 * Drives a Win32 list view through window messages, in three layers. The base collects, selects
 * and deletes rows and steers the keys of label editing; the next answers custom draw notices that
 * the parent hands back through OnReflected; the last ties a caller's LPARAM to each row. Deletion
 * is a message as well, so DeleteSelectedRows passes through the WindowProc of the last layer,
 * which releases a row's data before the control drops the row.
 */
#include "control/skin/list_ctrl.h"

namespace halvik::ui {

int QS_CListCtrlSP::RowCount() const { return static_cast<int>(SendMessageA(Hwnd(), LVM_GETITEMCOUNT, 0, 0)); }

std::vector<int> QS_CListCtrlSP::SelectedRows() const {
  std::vector<int> rows;
  int row = -1;
  // Starting at -1 makes the search include row 0; each answer is the start of the next search, so
  // the rows come out in ascending order. DeleteSelectedRows depends on that order.
  while ((row = static_cast<int>(SendMessageA(Hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0) {
    rows.push_back(row);
  }
  return rows;
}

int QS_CListCtrlSP::DeleteSelectedRows() {
  const std::vector<int> rows = SelectedRows();
  // Backwards, because a deletion moves the later rows up: with rows 1 and 3 selected, deleting 1
  // first would turn 3 into 2.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) SendMessageA(Hwnd(), LVM_DELETEITEM, static_cast<WPARAM>(*it), 0);
  return static_cast<int>(rows.size());
}

void QS_CListCtrlSP::SelectAll() {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  // Index -1 applies the state to all rows in one message.
  SendMessageA(Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

bool QS_CListCtrlSP::PreTranslateLabelEdit(MSG& message) {
  if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE)) return false;
  HWND list = GetParent(message.hwnd);
  auto* control = list ? dynamic_cast<QS_CListCtrlSP*>(FromHandle(list)) : nullptr;
  if (!control) return false;
  // The control has an edit window only while a label is being edited, so the same key in another
  // child of the list is left to the dialog.
  const HWND editor = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
  if (!editor || editor != message.hwnd) return false;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

LRESULT QS_CListCtrlSP::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
    SelectAll();
    return 0;
  }
  return CallOriginal(message, wParam, lParam);
}

bool QS_CListCtrlWithCustomDraw::OnReflected(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != static_cast<UINT>(NM_CUSTOMDRAW)) {
    // False leaves the notice to the parent's own handling.
    return false;
  }
  result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
  return true;
}

LRESULT QS_CListCtrlWithCustomDraw::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
  const int row = static_cast<int>(draw.nmcd.dwItemSpec);
  // Each answer asks for the next stage: the whole list asks for rows, and a row asks for its
  // cells. Without these flags the later cases would not be reached.
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      LRESULT answer = CDRF_NOTIFYSUBITEMDRAW;
      RowColors(row, draw.clrText, draw.clrTextBk);
      if (HFONT font = RowFont(row)) {
        SelectObject(draw.nmcd.hdc, font);
        answer |= CDRF_NEWFONT;
      }
      return answer;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      // The hook works on copies, so colours it changed before returning false do not reach the
      // control.
      COLORREF text = draw.clrText, back = draw.clrTextBk;
      if (CellColors(row, draw.iSubItem, text, back)) {
        draw.clrText = text;
        draw.clrTextBk = back;
      }
      if (HFONT font = CellFont(row, draw.iSubItem)) {
        // CDRF_NEWFONT has to go with the selected font, or the control does not take it into
        // account.
        SelectObject(draw.nmcd.hdc, font);
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

int QS_ListCtrlWithData2::InsertRow(int row, const char* text, LPARAM data) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = row;
  item.pszText = const_cast<char*>(text);
  item.lParam = data;
  return static_cast<int>(SendMessageA(Hwnd(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

int QS_ListCtrlWithData2::InsertRow(int row, const std::wstring& text, LPARAM data) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = row;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  item.lParam = data;
  return static_cast<int>(SendMessageW(Hwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

LPARAM QS_ListCtrlWithData2::RowData(int row) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  // A failed read gives 0, the same as a row without data.
  if (!SendMessageA(Hwnd(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.lParam;
}

LPARAM QS_ListCtrlWithData2::DetachRowData(int row) {
  const LPARAM data = RowData(row);
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  // Clearing the stored value makes a second Release of the same row find 0 and do nothing.
  item.lParam = 0;
  SendMessageA(Hwnd(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return data;
}

void QS_ListCtrlWithData2::Release(int row) {
  const LPARAM data = DetachRowData(row);
  if (data && release_) release_(data);
}

LRESULT QS_ListCtrlWithData2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_DELETEITEM:
      // The data must be read while the row still exists, so the release comes before the base
      // handles the message. An index outside the list has nothing to release.
      if (static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < RowCount()) Release(static_cast<int>(wParam));
      break;
    case LVM_DELETEALLITEMS:
    case WM_DESTROY:
      // The rows stay in place during this loop, so RowCount does not shrink and none is skipped.
      for (int row = 0; row < RowCount(); ++row) Release(row);
      break;
    default:
      break;
  }
  return QS_CListCtrlWithCustomDraw::WindowProc(message, wParam, lParam);
}

}  // namespace halvik::ui
