/*
 * Fills a combo box with profile names and leads an item back to its profile's file. Each item
 * stores its entry's collection index as item data, so the combo may order its items differently
 * from the collection.
 */
#include "control/ui/prof_cap_user_cmb_box.h"

#include "control/core/quenby_main.h"

namespace halvik::ui {

bool CProfCapUserCmbBox::Fill() {
  if (!combo_) return false;
  // The items go before the collection is cleared, because their stored indices refer to it.
  SendMessageA(combo_, CB_RESETCONTENT, 0, 0);
  collection_.Clear();
  if (!collection_.LoadAll()) return false;
  for (int index = 0; index < collection_.Count(); ++index) {
    const auto item = SendMessageA(combo_, CB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(collection_.At(index)->capData.profName.c_str()));
    // CB_ERR and CB_ERRSPACE are both negative; the items added so far stay.
    if (item < 0) return false;
    SendMessageA(combo_, CB_SETITEMDATA, static_cast<WPARAM>(item), index);
  }
  return true;
}

int CProfCapUserCmbBox::FindByPath(const std::string& path) const {
  if (path.empty()) return -1;
  const int items = static_cast<int>(SendMessageA(combo_, CB_GETCOUNT, 0, 0));
  for (int item = 0; item < items; ++item) {
    if (control::SameProfilePath(PathAt(item), path)) return item;
  }
  return -1;
}

std::string CProfCapUserCmbBox::PathAt(int item) const {
  if (item < 0) return {};
  const auto index = SendMessageA(combo_, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  if (index == CB_ERR) return {};
  const control::sProfCapUserManData* entry = collection_.At(static_cast<int>(index));
  return entry ? entry->filePath : std::string();
}

}  // namespace halvik::ui
