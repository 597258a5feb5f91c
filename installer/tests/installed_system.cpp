/*
 * Observes an installation from the outside, through shell folder lookups, the file system, the
 * registry, shell links and programs it runs. Registry reads share one opening helper, and the
 * caller's view flag travels inside its access mask. Lookups that fail mostly come back as an
 * empty string, an empty list or false, so the test's own expectation reports the problem. The
 * registry write and delete report nothing; a test that depends on them has to read the value
 * back.
 */
#include "installer/tests/installed_system.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "shell/pipe_request.h"
#include "tests/support/test_support.h"

namespace halvik::test {

namespace {

// The last argument, FALSE, asks for the path without creating the folder, so looking does not
// change the system under test.
std::string SpecialFolder(int csidl) {
  char path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE)) return {};
  return path;
}

// A missing key and a refused access look the same to callers: both give an empty owner.
UniqueRegKey OpenKey(HKEY root, const std::string& key, REGSAM access) {
  UniqueRegKey opened;
  if (RegOpenKeyExA(root, key.c_str(), 0, access, opened.Put()) != ERROR_SUCCESS) return {};
  return opened;
}

// Walks depth first, with folder as the path to search and relative as the prefix to report: a
// file a.txt in the subfolder AppProfile is stored as "AppProfile\a.txt". Folders themselves are
// not listed, so an empty one leaves no trace in the result.
void CollectFiles(const std::string& folder, const std::string& relative, std::vector<std::string>& out) {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    // Following these two entries would recurse into the same folder or its parent without end.
    if (name == "." || name == "..") continue;
    const std::string child = relative.empty() ? name : relative + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CollectFiles(folder + "\\" + name, child, out);
    } else {
      out.push_back(child);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

std::string InstallerPath() { return HALVIK_INSTALLER_EXE; }

std::string DefaultInstallFolder() { return SpecialFolder(CSIDL_PROGRAM_FILES) + "\\Halvik\\Tollan"; }

std::string ShortcutPath() { return SpecialFolder(CSIDL_COMMON_PROGRAMS) + "\\Tollan.lnk"; }

std::string ShortcutTarget(const std::string& link) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::string target;
  {
    // The inner block releases both interfaces before CoUninitialize runs.
    ComPtr<IShellLinkA> shellLink;
    ComPtr<IPersistFile> file;
    const std::wstring wide(link.begin(), link.end());
    char path[MAX_PATH] = {};
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   shellLink.PutVoid())) &&
        SUCCEEDED(shellLink.As(&file)) && SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
        SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
      target = path;
  }
  CoUninitialize();
  return target;
}

std::string UserDataFolder() { return SpecialFolder(CSIDL_APPDATA) + "\\Halvik\\Tollan"; }

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  CollectFiles(folder, "", files);
  return files;
}

bool KeyExists(HKEY root, const std::string& key, REGSAM view) {
  return OpenKey(root, key, KEY_READ | view).Valid();
}

std::string ReadString(HKEY root, const std::string& key, const char* value, REGSAM view) {
  UniqueRegKey opened = OpenKey(root, key, KEY_READ | view);
  if (!opened) return {};
  char data[1024] = {};
  // Registry strings may be stored without a terminator; holding back one byte of the zeroed
  // buffer guarantees one. A value longer than 1023 bytes fails the query and reads as empty.
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegQueryValueExA(opened.Get(), value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return data;
}

// out is meaningful only on true: a value of another type that fits in four bytes may already have
// been copied into it.
bool ReadDword(HKEY root, const std::string& key, const char* value, DWORD& out) {
  UniqueRegKey opened = OpenKey(root, key, KEY_READ | KEY_WOW64_64KEY);
  DWORD size = sizeof out;
  DWORD type = 0;
  return opened &&
         RegQueryValueExA(opened.Get(), value, nullptr, &type, reinterpret_cast<BYTE*>(&out), &size) == ERROR_SUCCESS &&
         type == REG_DWORD;
}

// Creates the key when it does not exist yet.
void WriteDword(HKEY root, const std::string& key, const char* value, DWORD data) {
  UniqueRegKey opened;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, opened.Put(), nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(opened.Get(), value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

void DeleteValue(HKEY root, const std::string& key, const char* value) {
  RegDeleteKeyValueA(root, key.c_str(), value);
}

int UninstallEntriesNamed(const std::string& displayName) {
  const std::string list = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  UniqueRegKey opened = OpenKey(HKEY_LOCAL_MACHINE, list, KEY_READ | KEY_WOW64_64KEY);
  if (!opened) return 0;
  int count = 0;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // The call overwrites size with the length of the name it found, so the full buffer size must
    // be set again for each subkey.
    DWORD size = sizeof name;
    if (RegEnumKeyExA(opened.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // An entry without a DisplayName reads as empty and so does not match a real name.
    if (ReadString(HKEY_LOCAL_MACHINE, list + "\\" + name, "DisplayName") == displayName) ++count;
  }
  return count;
}

int RunAndWait(const std::string& program, const std::string& arguments, DWORD timeoutMs) {
  return RunCommand("\"" + program + "\" " + arguments, timeoutMs);
}

// The file being there does not prove that it runs, so a command is run too. Exit code 7 can be
// confused neither with an ordinary success, 0, nor with the -1 of a failed run.
bool Runs32BitPrograms() {
  const std::string cmd = SpecialFolder(CSIDL_WINDOWS) + "\\SysWOW64\\cmd.exe";
  return FileExists(cmd) && RunAndWait(cmd, "/c exit 7", 60000) == 7;
}

std::vector<std::string> CamerasListedByFfmpeg() {
  const std::string log = TempFilePath("installer_ffmpeg_devices.txt");
  // The exit code is ignored: ffmpeg prints the list and then ends with an error, because no input
  // was really opened.
  RunCommand("\"" + std::string(HALVIK_FFMPEG_EXE) + "\" -hide_banner -f dshow -list_devices true -i dummy", 60000,
             log);
  std::vector<std::string> cameras;
  for (const std::string& line : ReadLines(log)) {
    // [dshow @ ...]  "Halvik VirtualCam"   (the device lines; alternative names follow them)
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (open == std::string::npos || close <= open || line.find("Alternative name") != std::string::npos) continue;
    // In the line x "Cam" the quotes stand at 2 and 6, so three characters from position 3 are
    // taken. A line with a single quote has close equal to open and was skipped above.
    cameras.push_back(line.substr(open + 1, close - open - 1));
  }
  DeleteFileA(log.c_str());
  return cameras;
}

// The condition also turns true when the application exits, so a crash during its start ends the
// wait early; the second Running() check then makes the result false.
bool WaitControlPipe(const TollanProcess& app, DWORD timeoutMs) {
  return WaitUntil([&] { return WaitNamedPipeA(pipe::kPipePath, 100) || !app.Running(); }, timeoutMs) &&
         app.Running();
}

}  // namespace halvik::test
