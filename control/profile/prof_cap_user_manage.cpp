/*
 * Each entry is its own heap object held by the vector, so a pointer from At survives additions
 * and other removals, while indexes above a removed entry drop by one.
 */
#include "control/profile/prof_cap_user_manage.h"

#include "control/profile/prof_cap.h"

namespace halvik::control {

int CProfCapUserManage::AddFromFile(const std::string& path, int* outIndex) {
  if (path.size() > kMaxEntryPathBytes) return 0;
  CProfCapUser file;
  // The entry joins the list only once both steps succeed, so a refused file leaves the list and
  // outIndex as they were.
  auto entry = std::make_unique<sProfCapUserManData>();
  if (!file.Load(path.c_str()) || !file.Read(entry->capData)) return 0;
  entry->filePath = path;
  entries_.push_back(std::move(entry));
  if (outIndex) *outIndex = Count() - 1;
  return 1;
}

int CProfCapUserManage::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return 0;
  entries_.erase(entries_.begin() + index);
  return 1;
}

int CProfCapUserManage::Remove(const sProfCapUserManData* entry) {
  for (int i = 0; i < Count(); ++i) {
    // Addresses are compared without being followed.
    if (entries_[i].get() == entry) return RemoveAt(i);
  }
  return 0;
}

int CProfCapUserManage::FindByName(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (entries_[i]->capData.profName == name) return i;
  }
  return -1;
}

sProfCapUserManData* CProfCapUserManage::At(int index) const {
  return index < 0 || index >= Count() ? nullptr : entries_[index].get();
}

}  // namespace halvik::control
