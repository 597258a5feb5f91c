// List view additions: Ctrl+A selects every row, the label editor keeps Enter and Escape
// inside a dialog, the selected rows can be collected and deleted; per-row and per-cell
// colour and font hooks (all defaulting to the standard look); and a list that frees or
// detaches the data attached to a row when the row goes, as its owner decides.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "control/skin/reflected_control.h"

namespace halvik::ui {

class QS_CListCtrlSP : public ReflectedControl {
 public:
  std::vector<int> SelectedRows() const;
  // Deletes every selected row (last first); the number deleted.
  int DeleteSelectedRows();
  void SelectAll();
  int RowCount() const;

  // Called by the toolkit dialog before dispatch: Enter and Escape typed into a list
  // view's label editor go to the editor instead of closing the dialog. True when consumed.
  static bool PreTranslateLabelEdit(MSG& message);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class QS_CListCtrlWithCustomDraw : public QS_CListCtrlSP {
 protected:
  // Colours of a row or a cell; false keeps the standard ones.
  virtual bool RowColors(int row, COLORREF& text, COLORREF& back) {
    (void)row, (void)text, (void)back;
    return false;
  }
  virtual bool CellColors(int row, int column, COLORREF& text, COLORREF& back) {
    (void)row, (void)column, (void)text, (void)back;
    return false;
  }
  // Font of a row or a cell; null keeps the list's font.
  virtual HFONT RowFont(int row) {
    (void)row;
    return nullptr;
  }
  virtual HFONT CellFont(int row, int column) {
    (void)row, (void)column;
    return nullptr;
  }

  bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
};

class QS_ListCtrlWithData2 : public QS_CListCtrlWithCustomDraw {
 public:
  using DataRelease = std::function<void(LPARAM data)>;

  // What happens to a row's data when the row is deleted (also when the list goes).
  void SetDataRelease(DataRelease release) { release_ = std::move(release); }
  // Inserts a row with `text` in column 0 and `data` attached; its index or -1.
  int InsertRow(int row, const char* text, LPARAM data);
  int InsertRow(int row, const std::wstring& text, LPARAM data);
  LPARAM RowData(int row) const;
  // Takes the data away from a row: deleting the row later leaves it alone.
  LPARAM DetachRowData(int row);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Release(int row);
  DataRelease release_;
};

}  // namespace halvik::ui
