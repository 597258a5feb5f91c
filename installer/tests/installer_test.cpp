// The installer of this build (x64, or x86 in the 32-bit prefix), run for real in the Wine
// prefix as an administrator would run it silently: what it installs and registers, that
// the installed application runs, that a second run leaves one working installation, and
// that the uninstaller takes away everything it made but the user's own data.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control/pipe/pipe_client.h"
#include "control/tests/settings_file.h"
#include "installer/tests/installed_system.h"
#include "tests/support/reported_system.h"
#include "tests/support/test_support.h"

namespace halvik::test {
namespace {

// The x64 installer also installs and registers the x86 camera, and the Media Foundation
// camera for Windows 11.
constexpr bool k64BitBuild = sizeof(void*) == 8;
constexpr char kSettingsKey[] = "Software\\Halvik\\Merrow\\Main Data";
constexpr char kVideoInputInstanceKey[] =
    "Software\\Classes\\CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\"
    "{B8C2BB86-0F31-4E89-81CA-E0B7D34859BE}";
constexpr char kMfCameraClsidKey[] = "Software\\Classes\\CLSID\\{B3CE8326-1213-4814-9BD0-A1BBF0BB809B}";
// PellamMFReg.exe's exit code where a system has no software cameras, as under Wine.
constexpr char kNeedsWindows11[] = "3";

bool SamePath(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Every file an installation holds: the programs, the delivered files, the presets this
// build delivers (its own AppProfile folder), the uninstaller and in x64 the x86 camera.
std::vector<std::string> ExpectedFiles() {
  std::vector<std::string> files = {"Tollan.exe",      "Merrow.dll",         "Quenby.dll",       "Sorrel.dll",
                                    "Pellam.ax",       "CapBackImage.bmp",   "Tollan.chm",       "mipo_QT_Low.avi",
                                    "mipo_QT_Normal.avi", "mipo_QT_High.avi", "uninstall.exe",
                                    "Tollan.en.chm"};
  if (k64BitBuild) files.insert(files.end(), {"x86\\Pellam.ax", "PellamMF.dll", "PellamMFReg.exe"});
  for (const std::string& preset : FilesBelow(SiblingPath("AppProfile"))) files.push_back("AppProfile\\" + preset);
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> SortedFilesBelow(const std::string& folder) {
  std::vector<std::string> files = FilesBelow(folder);
  std::sort(files.begin(), files.end());
  return files;
}

class InstallerTest : public ::testing::Test {
 protected:
  // The installed application writes the user's settings file on quit; the suite leaves
  // the user's data as it found it.
  static std::string SettingsFile() { return AppSettingsPath(); }

  static void SetUpTestSuite() {
    hadSettingsFile_ = FileExists(SettingsFile());
    settingsFile_ = ReadWholeFile(SettingsFile());
    hadWizardSetting_ = ReadDword(HKEY_CURRENT_USER, kSettingsKey, "StartExecWizard", wizardSetting_);
    // The setup wizard would open at every start of the application and wait for the user.
    WriteDword(HKEY_CURRENT_USER, kSettingsKey, "StartExecWizard", 0);
  }
  static void TearDownTestSuite() {
    if (hadSettingsFile_) {
      WriteWholeFile(SettingsFile(), settingsFile_);
    } else {
      DeleteFileA(SettingsFile().c_str());
    }
    if (hadWizardSetting_) {
      WriteDword(HKEY_CURRENT_USER, kSettingsKey, "StartExecWizard", wizardSetting_);
    } else {
      DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "StartExecWizard");
    }
  }

  void SetUp() override {
    ASSERT_TRUE(FileExists(InstallerPath())) << InstallerPath() << " is missing: run scripts/build-installer.sh";
  }
  void TearDown() override {
    if (KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) Uninstall();
  }

  // Runs the installer silently; its exit code.
  static int Install(const std::string& arguments = "") {
    const DWORD start = GetTickCount();
    const int code = RunAndWait(InstallerPath(), "/S" + (arguments.empty() ? "" : " " + arguments));
    std::printf("installer: silent install took %.1f s\n", (GetTickCount() - start) / 1000.0);
    return code;
  }

  // Runs the entry's quiet uninstall command, as a management tool would, and waits
  // until the uninstaller (which continues from a copy of itself) has removed the entry.
  static bool Uninstall() {
    const std::string command = ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString");
    if (command.empty() || RunCommand(command) != 0) return false;
    const DWORD start = GetTickCount();
    while (KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) {
      if (GetTickCount() - start > 60000) return false;
      Sleep(100);
    }
    std::printf("installer: silent uninstall took %.1f s\n", (GetTickCount() - start) / 1000.0);
    return true;
  }

  // Starts the installed application and waits until its message loop answers.
  static void StartInstalled(TollanProcess& app, const std::string& folder) {
    // Its own working folder: it must find its files beside itself.
    ASSERT_TRUE(app.Start(folder + "\\Tollan.exe", TempFilePath("")));
    ASSERT_NE(app.WaitHiddenWindow(), nullptr) << "no window with the property HalvikDovo_App_WndName";
    ASSERT_TRUE(app.Responsive());
    ASSERT_TRUE(WaitControlPipe(app)) << "its control pipe never listened";
  }

  // The toolbar's quit path: the quit request over the control pipe.
  static void QuitThroughThePipe(TollanProcess& app) {
    QS_CPipeCli client;
    ASSERT_EQ(client.Connect(), 1);
    ASSERT_EQ(client.SendQuit({}), 1);
    EXPECT_NE(app.WaitExit(), -1) << "still running after the quit request";
  }

  static void ExpectCameraOf(const std::string& folder) {
    const std::string server = std::string(kCameraClsidKey) + "\\InprocServer32";
    EXPECT_PRED2(SamePath, ReadString(HKEY_LOCAL_MACHINE, server, ""), folder + "\\Pellam.ax");
    // A 64-bit system also gets the x86 camera in its 32-bit registry view.
    if (k64BitBuild && Runs32BitPrograms()) {
      EXPECT_PRED2(SamePath, ReadString(HKEY_LOCAL_MACHINE, server, "", KEY_WOW64_32KEY), folder + "\\x86\\Pellam.ax");
    } else if (k64BitBuild) {
      std::printf("installer: this system runs no 32-bit programs; the x86 camera is not registered here\n");
    }
    EXPECT_TRUE(Contains(CamerasListedByFfmpeg(), kCameraName));
    if (k64BitBuild) ExpectMediaFoundationCameraOf(folder);
  }

  // The class machine-wide, and the registration program run: Wine has no software
  // cameras, so it said so with its own code and the installation went on.
  static void ExpectMediaFoundationCameraOf(const std::string& folder) {
    const std::string server = std::string(kMfCameraClsidKey) + "\\InprocServer32";
    EXPECT_PRED2(SamePath, ReadString(HKEY_LOCAL_MACHINE, server, ""), folder + "\\PellamMF.dll");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, server, "ThreadingModel"), "Both");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "WindowsCameraRegistration"), kNeedsWindows11);
  }

  static inline bool hadSettingsFile_ = false;
  static inline std::string settingsFile_;
  static inline bool hadWizardSetting_ = false;
  static inline DWORD wizardSetting_ = 0;
};

TEST_F(InstallerTest, SilentInstallGivesTheApplicationTheCamerasAndTheirEntries) {
  ASSERT_EQ(Install(), 0);
  const std::string folder = DefaultInstallFolder();
  EXPECT_EQ(SortedFilesBelow(folder), ExpectedFiles());

  const struct {
    const char* value;
    std::string expected;
  } entries[] = {
      {"DisplayName", "Halvik VirtualCam"},
      {"Publisher", "Halvik"},
      {"DisplayVersion", HALVIK_PRODUCT_VERSION},
      {"DisplayIcon", folder + "\\Tollan.exe,0"},
      {"InstallLocation", folder},
      {"UninstallString", "\"" + folder + "\\uninstall.exe\""},
      {"QuietUninstallString", "\"" + folder + "\\uninstall.exe\" /S"},
  };
  for (const auto& entry : entries) {
    EXPECT_PRED2(SamePath, ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, entry.value), entry.expected) << entry.value;
  }
  DWORD sizeKb = 0;
  EXPECT_TRUE(ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, "EstimatedSize", sizeKb));
  EXPECT_GT(sizeKb, 0u);
  std::printf("installer: %lu KB installed\n", static_cast<unsigned long>(sizeKb));

  EXPECT_PRED2(SamePath, ShortcutTarget(ShortcutPath()), folder + "\\Tollan.exe");
  ExpectCameraOf(folder);
}

TEST_F(InstallerTest, TheInstalledApplicationRunsAndQuitsThroughItsPipe) {
  ASSERT_EQ(Install(), 0);
  TollanProcess app;
  StartInstalled(app, DefaultInstallFolder());
  QuitThroughThePipe(app);
  // Quitting saved the application's settings in the user's data folder.
  EXPECT_TRUE(FileExists(SettingsFile()));
}

TEST_F(InstallerTest, InstallingAgainLeavesOneWorkingInstallation) {
  ASSERT_EQ(Install(), 0);
  const std::string folder = DefaultInstallFolder();
  {
    // Over a running application: the installer asks it to quit first.
    TollanProcess running;
    StartInstalled(running, folder);
    ASSERT_EQ(Install(), 0);
    EXPECT_NE(running.WaitExit(0), -1) << "the installer left the application running";
  }
  EXPECT_EQ(UninstallEntriesNamed("Halvik VirtualCam"), 1);
  EXPECT_EQ(SortedFilesBelow(folder), ExpectedFiles());
  ExpectCameraOf(folder);
  {
    TollanProcess again;
    StartInstalled(again, folder);
    QuitThroughThePipe(again);
  }

  // Into another folder: the first installation goes, the new one is the only one.
  const std::string elsewhere = "C:\\HalvikElsewhere\\Tollan";
  ASSERT_EQ(Install("/D=" + elsewhere), 0);
  EXPECT_FALSE(FolderExists(folder));
  EXPECT_FALSE(FolderExists(folder.substr(0, folder.rfind('\\')))) << "the empty vendor folder stayed";
  EXPECT_EQ(UninstallEntriesNamed("Halvik VirtualCam"), 1);
  EXPECT_PRED2(SamePath, ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation"), elsewhere);
  EXPECT_EQ(SortedFilesBelow(elsewhere), ExpectedFiles());
  EXPECT_PRED2(SamePath, ShortcutTarget(ShortcutPath()), elsewhere + "\\Tollan.exe");
  ExpectCameraOf(elsewhere);
}

TEST_F(InstallerTest, WithSoftwareCamerasTheInstallerRegistersTheCameraAndTheUninstallerRemovesIt) {
  if (!k64BitBuild) GTEST_SKIP() << "the Media Foundation camera comes with the x64 installer";
  // A system with software cameras: Windows 11's build number, and the tests' stand-in
  // mfsensorgroup.dll put where the registration program looks first.
  const ReportedSystem windows11({nullptr, 10, 0, 22000});
  ASSERT_TRUE(windows11.Ok());
  const std::string folder = DefaultInstallFolder();
  const std::string standIn = folder + "\\mfsensorgroup.dll";
  ASSERT_EQ(SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr), ERROR_SUCCESS);
  ASSERT_TRUE(CopyFileA(SiblingPath("standin\\mfsensorgroup.dll").c_str(), standIn.c_str(), FALSE));
  const std::string log = TempFilePath(UniqueTag("sensorgroup") + ".txt");
  // The installer and the programs it starts inherit the log's name; it goes when the
  // test ends, however it ends, with the stand-in and the log.
  struct Switches {
    const std::string& log;
    const std::string& standIn;
    Switches(const std::string& l, const std::string& s) : log(l), standIn(s) {
      SetEnvironmentVariableA("HALVIK_TEST_SENSOR_GROUP_LOG", log.c_str());
    }
    ~Switches() {
      SetEnvironmentVariableA("HALVIK_TEST_SENSOR_GROUP_LOG", nullptr);
      DeleteFileA(log.c_str());
      DeleteFileA(standIn.c_str());
      const std::string folder = standIn.substr(0, standIn.rfind('\\'));
      RemoveDirectoryA(folder.c_str());
      RemoveDirectoryA(folder.substr(0, folder.rfind('\\')).c_str());
    }
  } switches(log, standIn);
  const std::string create =
      "MFCreateVirtualCamera type=0 lifetime=1 access=1 name=Halvik VirtualCam "
      "source={B3CE8326-1213-4814-9BD0-A1BBF0BB809B} categories=0";

  EXPECT_EQ(Install(), 0);
  EXPECT_EQ(ReadLines(log), (std::vector<std::string>{create, "Start callback=null", "camera released"}));
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "WindowsCameraRegistration"), "0");
  DeleteFileA(log.c_str());
  EXPECT_TRUE(Uninstall());
  // The uninstaller took the camera away (Remove, never Shutdown) and then its class.
  EXPECT_EQ(ReadLines(log), (std::vector<std::string>{create, "Remove", "camera released"}));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMfCameraClsidKey));
}

TEST_F(InstallerTest, AnApplicationThatDoesNotQuitStopsTheInstallerBeforeItChangesAnything) {
  // Something holds the application's mutex and has no control pipe: to the installer
  // an application that does not answer, whose files it must not replace.
  UniqueHandle mutex(CreateMutexA(nullptr, FALSE, "Global\\HALVIKCAM_MUTEX_WIN_APP"));
  ASSERT_TRUE(mutex.Valid());
  EXPECT_EQ(Install(), 3);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(FolderExists(DefaultInstallFolder()));
}

TEST_F(InstallerTest, TheX86InstallerStopsOn64BitWindows) {
  if (!k64BitBuild || !Runs32BitPrograms()) GTEST_SKIP() << "needs a 64-bit system that runs 32-bit programs";
  // It would register only the x86 camera, which 64-bit client applications never see.
  EXPECT_EQ(RunAndWait(HALVIK_X86_INSTALLER_EXE, "/S"), 2);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(FolderExists(DefaultInstallFolder()));
}

TEST_F(InstallerTest, SilentUninstallRemovesAllItMadeButTheUsersData) {
  ASSERT_EQ(Install(), 0);
  const std::string folder = DefaultInstallFolder();
  {
    TollanProcess first;
    StartInstalled(first, folder);
    QuitThroughThePipe(first);
  }
  ASSERT_TRUE(FileExists(SettingsFile()));

  // The application still runs when the uninstaller starts: it is asked to quit.
  TollanProcess running;
  StartInstalled(running, folder);
  ASSERT_TRUE(Uninstall());
  EXPECT_NE(running.WaitExit(0), -1) << "the uninstaller left the application running";

  EXPECT_FALSE(FolderExists(folder)) << "left behind: " << ::testing::PrintToString(FilesBelow(folder));
  EXPECT_FALSE(FileExists(ShortcutPath()));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kCameraClsidKey, view)) << "view " << view;
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kVideoInputInstanceKey, view)) << "view " << view;
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMfCameraClsidKey, view)) << "view " << view;
  }
  EXPECT_FALSE(Contains(CamerasListedByFfmpeg(), kCameraName));

  // The user's own data stays: the settings file and the library's registry settings.
  EXPECT_TRUE(FileExists(SettingsFile()));
  DWORD wizard = 1;
  EXPECT_TRUE(ReadDword(HKEY_CURRENT_USER, kSettingsKey, "StartExecWizard", wizard));
  EXPECT_EQ(wizard, 0u);
}

}  // namespace
}  // namespace halvik::test
