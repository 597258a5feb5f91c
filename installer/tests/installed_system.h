// What a test of the installer looks at on the system it installed into: the install
// folder, the entry in the list of installed programs, the start-menu entry, the camera's
// registration in both registry views, the cameras a DirectShow client lists, the user's
// data, and when the installed tray application has finished starting.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "shell/tollan/tests/tollan_driver.h"

namespace halvik::test {

inline constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\HalvikVirtualCam";
inline constexpr char kCameraClsidKey[] = "Software\\Classes\\CLSID\\{B8C2BB86-0F31-4E89-81CA-E0B7D34859BE}";
inline constexpr char kCameraName[] = "Halvik VirtualCam";

// The x64 installer that scripts/build-installer.sh writes (a Windows path).
std::string InstallerPath();
// "<Program Files>\Halvik\Tollan", where the installer puts the application by default.
std::string DefaultInstallFolder();
// "<common start menu>\Programs\Tollan.lnk".
std::string ShortcutPath();
// The target of a shell link, empty when it cannot be read.
std::string ShortcutTarget(const std::string& link);
// "<application data>\Halvik\Tollan", the user's own data.
std::string UserDataFolder();

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Every file below a folder, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& folder);

// Registry reads under HKEY_LOCAL_MACHINE (or another root) in the 64-bit or 32-bit view;
// a missing key or value reads as empty / false.
bool KeyExists(HKEY root, const std::string& key, REGSAM view = KEY_WOW64_64KEY);
std::string ReadString(HKEY root, const std::string& key, const char* value, REGSAM view = KEY_WOW64_64KEY);
bool ReadDword(HKEY root, const std::string& key, const char* value, DWORD& out);
void WriteDword(HKEY root, const std::string& key, const char* value, DWORD data);
void DeleteValue(HKEY root, const std::string& key, const char* value);
// Subkeys of the system's list of installed programs whose DisplayName is this.
int UninstallEntriesNamed(const std::string& displayName);

// Runs a program with arguments and waits for it: its exit code, or -1.
int RunAndWait(const std::string& program, const std::string& arguments, DWORD timeoutMs = 120000);
// Whether this system runs 32-bit programs (the 32-bit regsvr32 of a 64-bit system).
bool Runs32BitPrograms();
// The cameras the Windows ffmpeg of scripts/install-ffmpeg.sh lists, by friendly name.
std::vector<std::string> CamerasListedByFfmpeg();

// Waits until the started application's control pipe listens: the last step of its
// start (its window and message loop exist while the library is still being set up).
bool WaitControlPipe(const TollanProcess& app, DWORD timeoutMs = 30000);

}  // namespace halvik::test
