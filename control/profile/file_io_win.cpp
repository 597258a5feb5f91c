// Windows file access for the profile files. Paths are ANSI in the system code page.
#include <windows.h>

#include "common/win/owners.h"
#include "control/profile/file_io.h"

namespace halvik::control {
namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so larger data goes out in pieces: 0x18000000 bytes make one
    // of 0x10000000 and, if that is written in full, one of 0x08000000.
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) return false;
    // A successful read of no bytes marks the end of the file.
    if (got == 0) break;
    if (got > maxBytes - bytes.size()) return false;
    bytes.append(buffer, got);
  }
  out = std::move(bytes);
  return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  // GetTempFileName creates the file with a unique name, so two writers never share it.
  const std::string folder = FolderPart(path);
  char temp[MAX_PATH];
  // A bare file name has no folder part; its temporary file then goes to the current directory,
  // where the name itself resolves.
  if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "cpf", 0, temp)) return false;
  UniqueHandle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  bool done = file && WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
  // The file was opened without sharing, so it has to be closed before it can be moved.
  // CloseHandle stands left of the && so that it runs even when the write failed.
  if (file) done = CloseHandle(file.Release()) && done;
  done = done && MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // This also removes the file GetTempFileName created when opening it failed.
  if (!done) DeleteFileA(temp);
  return done;
}

}  // namespace halvik::control
