// PellamMFReg.exe: registers the Media Foundation camera (PellamMF.dll, which must be
// registered as a COM class first) with Windows 11, or removes it. The installer runs
// "install", the uninstaller "remove"; the exit codes are in kExit* below and in the
// README. Windows before build 22000, and Wine, have no software cameras: there the
// program says so and exits with its own code, and the DirectShow camera still serves.
#include <windows.h>
#include <mfapi.h>
#include <objbase.h>

#include <cstdio>
#include <cwchar>

#include "common/win/owners.h"
#include "mfcamera/source/sensor_group_api.h"
#include "mfcamera/source/source_ids.h"

namespace halvik::mfcamera {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitUsage = 2;
constexpr int kExitNeedsWindows11 = 3;
constexpr int kExitCallFailed = 4;

constexpr DWORD kFirstBuildWithSoftwareCameras = 22000;
constexpr wchar_t kFriendlyName[] = L"Halvik VirtualCam";

// The build number the system reports of itself. GetVersionEx answers what the
// program's manifest claims to support; RtlGetVersion tells the truth.
DWORD WindowsBuild() {
  using GetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto getVersion = reinterpret_cast<GetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!getVersion || getVersion(&version) != 0) return 0;
  return version.dwBuildNumber;
}

int Failed(const char* call, HRESULT hr) {
  std::fprintf(stderr, "PellamMFReg: %s failed: HRESULT 0x%08lX\n", call, static_cast<unsigned long>(hr));
  return kExitCallFailed;
}

int NeedsWindows11(const char* why) {
  std::printf(
      "PellamMFReg: the Media Foundation camera needs Windows 11 (build %lu or later): %s. "
      "The DirectShow camera works without it.\n",
      static_cast<unsigned long>(kFirstBuildWithSoftwareCameras), why);
  return kExitNeedsWindows11;
}

int Run(bool install) {
  const DWORD build = WindowsBuild();
  if (build < kFirstBuildWithSoftwareCameras) {
    char why[64];
    std::snprintf(why, sizeof why, "this is build %lu", static_cast<unsigned long>(build));
    return NeedsWindows11(why);
  }
  // From beside the program (the installation's folder, which only administrators may
  // write) or from the system; never from the working folder or the path.
  UniqueModule sensorGroup(
      LoadLibraryExW(kSensorGroupLibrary, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!sensorGroup) return NeedsWindows11("this system has no mfsensorgroup.dll");
  const auto create = reinterpret_cast<CreateVirtualCameraFunction>(
      reinterpret_cast<void*>(GetProcAddress(sensorGroup.Get(), "MFCreateVirtualCamera")));
  if (!create) return NeedsWindows11("its mfsensorgroup.dll has no MFCreateVirtualCamera");

  ComInit com(COINIT_MULTITHREADED);
  if (FAILED(com.Result())) return Failed("CoInitializeEx", com.Result());
  HRESULT hr = MFStartup(MF_VERSION, MFSTARTUP_LITE);
  if (FAILED(hr)) return Failed("MFStartup", hr);
  int code = kExitDone;
  {
    wchar_t sourceId[40] = {};
    StringFromGUID2(kCameraSourceClsid, sourceId, 40);
    ComPtr<IVirtualCamera> camera;
    // The same parameters open the camera an earlier install made, so remove finds it.
    // No categories: Windows lists the camera where cameras are listed.
    hr = create(VirtualCameraType::kSoftwareCameraSource, VirtualCameraLifetime::kSystem,
                VirtualCameraAccess::kAllUsers, kFriendlyName, sourceId, nullptr, 0, camera.Put());
    if (FAILED(hr)) {
      code = Failed("MFCreateVirtualCamera", hr);
    } else if (install) {
      // Without a callback Start returns once the camera is registered.
      hr = camera->Start(nullptr);
      if (FAILED(hr)) code = Failed("IMFVirtualCamera::Start", hr);
    } else {
      // Remove unplugs the camera for good; Shutdown would only end this object's hold.
      hr = camera->Remove();
      if (FAILED(hr)) code = Failed("IMFVirtualCamera::Remove", hr);
    }
  }
  MFShutdown();
  if (code != kExitDone) return code;
  if (install) {
    std::printf("PellamMFReg: registered the camera \"%ls\"; Windows lists it as \"%ls Windows Virtual Camera\".\n",
                kFriendlyName, kFriendlyName);
  } else {
    std::printf("PellamMFReg: removed the camera \"%ls\" from Windows.\n", kFriendlyName);
  }
  return kExitDone;
}

}  // namespace
}  // namespace halvik::mfcamera

int wmain(int argc, wchar_t** argv) {
  const bool install = argc == 2 && std::wcscmp(argv[1], L"install") == 0;
  const bool remove = argc == 2 && std::wcscmp(argv[1], L"remove") == 0;
  if (!install && !remove) {
    std::fprintf(stderr, "usage: PellamMFReg install | remove\n");
    return halvik::mfcamera::kExitUsage;
  }
  return halvik::mfcamera::Run(install);
}
