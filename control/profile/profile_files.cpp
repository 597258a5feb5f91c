/*
 * Passes a record through a temporary CProfCapUser, giving each failing step its own error code in
 * the message box.
 */
#include "control/profile/profile_files.h"

#include "control/core/folders.h"
#include "control/core/messages.h"
#include "control/profile/prof_cap.h"

namespace halvik::control {

int ReadProfileFile(const char* path, CQuenbyCapData& record) {
  if (path == nullptr || *path == '\0') {
    ShowErrorBox(kMsgUnexpected, nullptr, kErrProfileNoPath);
    return 0;
  }
  CProfCapUser file;
  if (!file.Load(path)) {
    ShowErrorBox(kMsgProfileReadFailed, path, kErrProfileLoad);
    return 0;
  }
  if (!file.Read(record)) {
    ShowErrorBox(kMsgProfileReadFailed, path, kErrProfileContent);
    return 0;
  }
  return 1;
}

int SaveProfileFile(const char* path, const CQuenbyCapData& record, std::string* outPath) {
  std::string target = path ? path : "";
  // No box here: NewProfileFile has already reported its failure.
  if (target.empty() && !NewProfileFile(target)) return 0;
  CProfCapUser file;
  // Write only fills memory and Save touches the disk, so a record that Write refuses leaves an
  // existing target as it was.
  if (!file.Write(record)) {
    ShowErrorBox(kMsgProfileWriteFailed, target.c_str(), kErrProfileWrite);
    return 0;
  }
  if (!file.Save(target.c_str())) {
    ShowErrorBox(kMsgProfileWriteFailed, target.c_str(), kErrProfileSave);
    return 0;
  }
  if (outPath) *outPath = target;
  return 1;
}

}  // namespace halvik::control
