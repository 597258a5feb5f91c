// The user's capture profiles as a list: one entry per profile file of the user profile
// folder that reads as a capture profile, in the order the folder listing gave them.
// Each profile dialog owns its own list, fills it when it opens and drops it when it
// closes; the files are the only lasting state. Names are compared exactly
// (case-sensitive); when two files carry the same name the first entry wins.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control/profile/cap_data.h"

namespace halvik::control {

// One listed profile: the record read from its file and the file's path.
struct sProfCapUserManData {
  CQuenbyCapData capData;
  std::string filePath;
};

// Longest file path an entry keeps, in bytes.
inline constexpr std::size_t kMaxEntryPathBytes = 259;

class CProfCapUserManage {
 public:
  CProfCapUserManage() = default;
  virtual ~CProfCapUserManage() = default;
  CProfCapUserManage(const CProfCapUserManage&) = delete;
  CProfCapUserManage& operator=(const CProfCapUserManage&) = delete;

  // Adds every file of the user profile folder that reads as a profile (sub-folders are
  // not searched; unreadable files are skipped); 0 only when the folder cannot be made
  // ready, which the folder routine has already reported. Windows only.
  int LoadAll();
  // Reads the file as a user profile and appends an entry for it, giving its index in
  // `outIndex` when asked; 0 without a message when it does not read (or its path is
  // longer than an entry keeps).
  int AddFromFile(const std::string& path, int* outIndex = nullptr);
  void Clear() { entries_.clear(); }
  int RemoveAt(int index);
  // Removes the entry with this address; 0 when it is not in the list.
  int Remove(const sProfCapUserManData* entry);
  // Index of the first entry whose name equals `name` byte for byte; -1 if none or if
  // `name` is null.
  int FindByName(const char* name) const;

  int Count() const { return static_cast<int>(entries_.size()); }
  // The entry at `index`, or null when out of range. Entries keep their address while
  // they are listed: the profile list uses it as its rows' data.
  sProfCapUserManData* At(int index) const;

 private:
  std::vector<std::unique_ptr<sProfCapUserManData>> entries_;
};

}  // namespace halvik::control
