#include "control/ui/prof_cap_user_list_ctrl.h"

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "control/core/error_codes.h"
#include "control/core/library_module.h"
#include "control/core/messages.h"
#include "control/core/wide_text.h"
#include "control/profile/profile_files.h"
#include "control/ui/prof_param_dlg.h"
#include "control/ui/profile_dlg_common.h"

namespace halvik::ui {
namespace {

using control::sProfCapUserManData;


struct Column {
  UINT title;
  int width;
};
constexpr Column kColumns[] = {
    {kMsgColumnName, 121}, {kMsgColumnResolution, 121}, {kMsgColumnFps, 90}, {kMsgColumnComment, 221}};

std::wstring FormatNumbers(UINT format, int a, int b = 0) {
  wchar_t text[256] = {};
  std::swprintf(text, 256, control::LoadLibraryText(format).c_str(), a, b);
  return text;
}

// Deletes the file; true when it is gone (it may have been gone already).
bool FileGone(const std::string& path) {
  return DeleteFileA(path.c_str()) || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CProfCapUserListCtrl::CProfCapUserListCtrl() {
  // A row that goes takes its entry out of the collection with it.
  SetDataRelease([this](LPARAM data) { collection_.Remove(reinterpret_cast<sProfCapUserManData*>(data)); });
}

// The rows may outlive this object's members while the window is torn down.
CProfCapUserListCtrl::~CProfCapUserListCtrl() { SetDataRelease({}); }

bool CProfCapUserListCtrl::Setup(HWND list) {
  if (!list || !Attach(list)) return false;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    std::wstring title = control::LoadLibraryText(kColumns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = title.data();
    column.cx = kColumns[i].width;
    column.iSubItem = i;
    if (SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)) < 0) {
      return false;
    }
  }
  return true;
}

bool CProfCapUserListCtrl::Fill() {
  SendMessageA(Hwnd(), LVM_DELETEALLITEMS, 0, 0);
  collection_.Clear();
  if (!collection_.LoadAll()) return false;
  for (int index = 0; index < collection_.Count(); ++index) {
    if (AddRow(index) < 0) return false;
  }
  return true;
}

int CProfCapUserListCtrl::AddRow(int index) {
  sProfCapUserManData* entry = collection_.At(index);
  if (!entry) return -1;
  const int row = InsertRow(RowCount(), entry->capData.profName.c_str(), reinterpret_cast<LPARAM>(entry));
  if (row >= 0) RefreshRow(row);
  return row;
}

sProfCapUserManData* CProfCapUserListCtrl::Entry(int row) const {
  return reinterpret_cast<sProfCapUserManData*>(RowData(row));
}

void CProfCapUserListCtrl::RefreshRow(int row) {
  const sProfCapUserManData* entry = Entry(row);
  if (!entry) return;
  const auto& data = entry->capData;
  // Names and comments are kept in the code page; the cells show them as UTF-16 beside
  // the table's texts.
  const std::wstring texts[] = {control::FromCodePage(data.profName),
                                FormatNumbers(kMsgResolutionCell, data.dst.nWidth, data.dst.nHeight),
                                FormatNumbers(kMsgFpsCell, data.dst.nFps), control::FromCodePage(data.profComment)};
  for (int column = 0; column < static_cast<int>(std::size(texts)); ++column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(texts[column].c_str());
    SendMessageW(Hwnd(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

void CProfCapUserListCtrl::DeleteSelected() {
  if (control::ShowMessageBox(kMsgConfirmDelete, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  const std::vector<int> rows = SelectedRows();
  // From the last row up, so that the rows still to come keep their indices. A file that
  // cannot be deleted keeps its row: it would come back at the next start anyway.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const sProfCapUserManData* entry = Entry(*row);
    if (entry && !FileGone(entry->filePath)) {
      control::ShowErrorBox(control::kMsgProfileWriteFailed, entry->filePath.c_str(), control::kErrProfListDelete);
      continue;
    }
    SendMessageA(Hwnd(), LVM_DELETEITEM, static_cast<WPARAM>(*row), 0);
  }
}

int CProfCapUserListCtrl::FirstSelectedRow(unsigned errorCode) const {
  const auto rows = SelectedRows();
  if (rows.empty() || !Entry(rows.front())) {
    control::ShowErrorBox(control::kMsgUnexpected, nullptr, errorCode);
    return -1;
  }
  return rows.front();
}

void CProfCapUserListCtrl::RenameSelected(HWND owner) {
  const int row = FirstSelectedRow(control::kErrProfListRenameNoRow);
  if (row < 0) return;
  sProfCapUserManData* entry = Entry(row);
  ProfileNameRequest request{entry->capData.profName, entry->capData.profComment, &collection_, true};
  if (ShowProfParamDialog(owner, request) != IDOK) return;
  // The entry keeps what its file holds: a failed save leaves it as it was.
  control::CQuenbyCapData renamed = entry->capData;
  renamed.SetName(request.name);
  renamed.SetComment(request.comment);
  if (!control::SaveProfileFile(entry->filePath.c_str(), renamed)) return;
  entry->capData = renamed;
  RefreshRow(row);
}

void CProfCapUserListCtrl::CopySelected(HWND owner) {
  const int row = FirstSelectedRow(control::kErrProfListCopyNoRow);
  if (row < 0) return;
  const sProfCapUserManData* entry = Entry(row);
  // The copy starts under its original's name, which the name rule refuses until the
  // user gives it one of its own.
  ProfileNameRequest request{entry->capData.profName, entry->capData.profComment, &collection_, false};
  if (ShowProfParamDialog(owner, request) != IDOK) return;
  control::CQuenbyCapData copy = entry->capData;
  copy.SetName(request.name);
  copy.SetComment(request.comment);
  AddNewProfile(copy);
}

bool CProfCapUserListCtrl::AddNewProfile(const control::CQuenbyCapData& record) {
  std::string path;
  if (!control::SaveProfileFile(nullptr, record, &path)) return false;
  int index = -1;
  if (!collection_.AddFromFile(path, &index)) {
    control::ShowErrorBox(kMsgProfileRegisterFailed, nullptr, control::kErrProfListRegister);
    return false;
  }
  if (AddRow(index) < 0) {
    control::ShowErrorBox(kMsgProfileRegisterFailed, nullptr, control::kErrProfListAddRow);
    return false;
  }
  return true;
}

}  // namespace halvik::ui
