// The Windows version that Wine reports to the programs a test starts, for as long as
// the owner lives. Wine names 8.1 and 10, per program; it has no name for 11, whose
// record (10.0, build 22000 or another, a workstation) goes into the system's own
// version keys, which Wine reads when no name is set. Everything is put back after.
#pragma once

#include <windows.h>

#include <vector>

namespace halvik::test {

// Writes a REG_SZ or REG_DWORD value, making its key where needed.
bool SetText(HKEY root, const char* path, const char* name, const char* text);
bool SetNumber(HKEY root, const char* path, const char* name, DWORD number);

// One registry value, put back as it was (or removed again) when this goes.
class SavedValue {
 public:
  SavedValue(HKEY root, const char* path, const char* name);
  ~SavedValue();
  SavedValue(const SavedValue&) = delete;
  SavedValue& operator=(const SavedValue&) = delete;

 private:
  HKEY root_;
  const char* path_;
  const char* name_;
  bool existed_ = false;
  DWORD type_ = 0;
  std::vector<BYTE> data_;
};

class ReportedSystem {
 public:
  struct Record {
    const char* wineName;  // for Tollan.exe alone; null: the version keys, for every program
    DWORD major, minor, build;
  };
  explicit ReportedSystem(const Record& record);
  ~ReportedSystem();
  ReportedSystem(const ReportedSystem&) = delete;
  ReportedSystem& operator=(const ReportedSystem&) = delete;
  bool Ok() const { return ok_; }

 private:
  // Declared first, so that they are put back last, after the record above.
  SavedValue wineVersion_;
  SavedValue values_[7];
  bool ok_ = false;
};

}  // namespace halvik::test
