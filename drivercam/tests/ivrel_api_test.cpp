// Ivrel.dll through its exports, on the real system: Wine's own SetupAPI, CreateFile,
// DeviceIoControl and CloseHandle. Without the driver no camera exists, so the library must
// find nothing and refuse misuse without crashing. Then a capture device of the service
// "Quorvex" is registered with SetupAPI, and Wine is given a file at its path: the real
// search finds it and the real CreateFile opens it, so the whole chain runs for real up to
// the property requests, which a plain file refuses.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <winioctl.h>
#include <setupapi.h>
#include <ks.h>
// clang-format on

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drivercam/ivrel.h"

namespace halvik {
namespace {

// The setup class of imaging devices, under which webcams are installed.
constexpr GUID kImageDeviceClass = {
    0x6bdd1fc6, 0x810f, 0x11d0, {0xbe, 0xc7, 0x08, 0x00, 0x2b, 0xe2, 0x09, 0x2f}};
const wchar_t* const kTestInstanceIds[] = {L"ROOT\\HALVIK_IVREL_TEST\\0000",
                                           L"ROOT\\HALVIK_IVREL_TEST\\0001"};

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Removes the devices a previous run may have left in the prefix.
void RemoveTestDevices() {
  const HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  if (set == INVALID_HANDLE_VALUE) return;
  for (const wchar_t* id : kTestInstanceIds) {
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (SetupDiOpenDeviceInfoW(set, id, nullptr, 0, &device)) SetupDiRemoveDevice(set, &device);
  }
  SetupDiDestroyDeviceInfoList(set);
}

// A present capture interface of a root device with the given service name. Present means
// linked: Wine lists an interface under DIGCF_PRESENT when its Control key says Linked=1.
class CRegisteredCaptureDevice {
 public:
  CRegisteredCaptureDevice(const wchar_t* instanceId, const wchar_t* service)
      : set_(SetupDiCreateDeviceInfoList(&kImageDeviceClass, nullptr)) {
    device_.cbSize = sizeof device_;
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof iface;
    const DWORD serviceBytes = static_cast<DWORD>((wcslen(service) + 1) * sizeof(wchar_t));
    if (set_ == INVALID_HANDLE_VALUE ||
        !SetupDiCreateDeviceInfoW(set_, instanceId, &kImageDeviceClass, nullptr, nullptr, 0, &device_))
      return;
    created_ = true;
    if (!SetupDiRegisterDeviceInfo(set_, &device_, 0, nullptr, nullptr, nullptr) ||
        !SetupDiSetDeviceRegistryPropertyW(set_, &device_, SPDRP_SERVICE,
                                           reinterpret_cast<const BYTE*>(service), serviceBytes) ||
        !SetupDiCreateDeviceInterfaceW(set_, &device_, &KSCATEGORY_CAPTURE, L"global", 0, &iface))
      return;
    DWORD needed = 0;
    SetupDiGetDeviceInterfaceDetailW(set_, &iface, nullptr, 0, &needed, nullptr);
    std::vector<DWORD> storage(needed / sizeof(DWORD) + 1);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof *detail;
    if (!SetupDiGetDeviceInterfaceDetailW(set_, &iface, detail, needed, nullptr, nullptr)) return;
    path_ = detail->DevicePath;
    ok_ = MarkLinked();
  }
  ~CRegisteredCaptureDevice() {
    if (created_) SetupDiRemoveDevice(set_, &device_);
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  CRegisteredCaptureDevice(const CRegisteredCaptureDevice&) = delete;
  CRegisteredCaptureDevice& operator=(const CRegisteredCaptureDevice&) = delete;

  bool Ok() const { return ok_; }
  // "\\?\root#halvik_ivrel_test#0000#{65e8773d-...}\global"
  const std::wstring& Path() const { return path_; }

 private:
  bool MarkLinked() {
    // The interface's key: the path up to its reference string, with "##?#" for "\\?\".
    const std::wstring link = L"##?#" + path_.substr(4, path_.rfind(L'\\') - 4);
    const std::wstring key =
        L"System\\CurrentControlSet\\Control\\DeviceClasses\\"
        L"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\" +
        link + L"\\#global\\Control";
    HKEY control = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &control,
                        nullptr) != ERROR_SUCCESS)
      return false;
    const DWORD linked = 1;
    const LONG result = RegSetValueExW(control, L"Linked", 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&linked), sizeof linked);
    RegCloseKey(control);
    return result == ERROR_SUCCESS;
  }

  HDEVINFO set_;
  SP_DEVINFO_DATA device_{};
  bool created_ = false;
  bool ok_ = false;
  std::wstring path_;
};

// Wine resolves a "\\?\" name that is no drive through the prefix's dosdevices folder, so a
// folder there named like the interface, holding a file named like its reference string,
// makes the interface's path an ordinary file the real CreateFile opens. Without content
// only the folder is made: the path could then be created, but does not exist.
class CDeviceNode {
 public:
  CDeviceNode(const std::wstring& devicePath, const std::optional<std::string>& content) {
    wchar_t prefix[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    const std::size_t slash = devicePath.rfind(L'\\');
    if (length == 0 || length >= MAX_PATH || devicePath.rfind(L"\\\\?\\", 0) != 0 || slash < 4) return;
    std::wstring unixFolder = std::wstring(L"Z:") + prefix + L"/dosdevices/";
    for (wchar_t& c : unixFolder)
      if (c == L'/') c = L'\\';
    folder_ = unixFolder + devicePath.substr(4, slash - 4);
    file_ = folder_ + devicePath.substr(slash);
    // A run that crashed may have left the folder and its file behind.
    if (!CreateDirectoryW(folder_.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return;
    if (!content) {
      ok_ = DeleteFileW(file_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
      return;
    }
    const HANDLE file = CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ok_ = WriteFile(file, content->data(), static_cast<DWORD>(content->size()), &written, nullptr) &&
          written == content->size();
    CloseHandle(file);
  }
  ~CDeviceNode() {
    if (!file_.empty()) DeleteFileW(file_.c_str());
    if (!folder_.empty()) RemoveDirectoryW(folder_.c_str());
  }
  CDeviceNode(const CDeviceNode&) = delete;
  CDeviceNode& operator=(const CDeviceNode&) = delete;

  bool Ok() const { return ok_; }

 private:
  std::wstring folder_, file_;
  bool ok_ = false;
};

// IVRA_Initialize is expected to find nothing; a handle it returns anyway is closed, so a
// failing run leaves no open file behind in the prefix.
void ExpectNoCamera(const char* why) {
  const HANDLE camera = IVRA_Initialize();
  EXPECT_EQ(camera, nullptr) << why;
  if (camera) IVRA_UnInitialize(camera);
}

std::string ReadAll(HANDLE file) {
  char buffer[64] = {};
  DWORD read = 0;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) return "(read failed)";
  return std::string(buffer, read);
}

// A file that is not a camera: every property request to it fails.
class CTempFile {
 public:
  CTempFile() {
    wchar_t dir[MAX_PATH] = {}, name[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"ivr", 0, name);
    name_ = name;
    handle_ = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  }
  ~CTempFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    DeleteFileW(name_.c_str());
  }
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;

  HANDLE Get() const { return handle_; }
  // For a test that closes the handle through the library.
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  std::wstring name_;
  HANDLE handle_;
};

class IvrelApiTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveTestDevices(); }
  void TearDown() override { RemoveTestDevices(); }

  static void RequireWine() {
    if (!UnderWine()) GTEST_SKIP() << "plays a device through Wine's dosdevices folder";
  }

  const DriverCamFormat format_{640, 480, 30, 0, 0};
  std::vector<std::uint8_t> info_ = std::vector<std::uint8_t>(88, 0x11);
  std::vector<std::uint8_t> frame_ = std::vector<std::uint8_t>(640 * 480 * 3, 0x22);
};

TEST_F(IvrelApiTest, ExportsTheFourFunctionsByName) {
  const HMODULE ivrel = GetModuleHandleW(L"Ivrel.dll");
  ASSERT_NE(ivrel, nullptr);
  for (const char* name : {"IVRA_Initialize", "IVRA_UnInitialize", "IVRA_SetFormat", "IVRA_SetData"})
    EXPECT_NE(GetProcAddress(ivrel, name), nullptr) << name;
}

TEST_F(IvrelApiTest, InitializeWithoutTheDriversDeviceReturnsNull) {
  ExpectNoCamera("no capture device of the driver");
  ExpectNoCamera("and again: nothing was left behind");
}

TEST_F(IvrelApiTest, UnInitializeOfNullReturnsOne) { EXPECT_EQ(IVRA_UnInitialize(nullptr), 1); }

TEST_F(IvrelApiTest, NullHandlesAndPointersAreRefused) {
  CTempFile file;
  ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE);
  DriverCamFormat noFps = format_;
  noFps.fps = 0;

  EXPECT_EQ(IVRA_SetFormat(nullptr, &format_), E_HANDLE);
  EXPECT_EQ(IVRA_SetFormat(INVALID_HANDLE_VALUE, &format_), E_HANDLE);
  EXPECT_EQ(IVRA_SetFormat(file.Get(), nullptr), E_POINTER);
  EXPECT_EQ(IVRA_SetFormat(nullptr, nullptr), E_HANDLE);
  EXPECT_EQ(IVRA_SetFormat(file.Get(), &noFps), E_INVALIDARG);

  const auto size = static_cast<unsigned>(frame_.size());
  EXPECT_EQ(IVRA_SetData(nullptr, info_.data(), frame_.data(), size), E_HANDLE);
  EXPECT_EQ(IVRA_SetData(INVALID_HANDLE_VALUE, info_.data(), frame_.data(), size), E_HANDLE);
  EXPECT_EQ(IVRA_SetData(file.Get(), nullptr, frame_.data(), size), E_POINTER);
  EXPECT_EQ(IVRA_SetData(file.Get(), info_.data(), nullptr, size), E_POINTER);
  EXPECT_EQ(IVRA_SetData(nullptr, nullptr, nullptr, 0), E_HANDLE);

  EXPECT_EQ(IVRA_UnInitialize(INVALID_HANDLE_VALUE), E_HANDLE);
  EXPECT_NE(GetFileType(file.Get()), static_cast<DWORD>(FILE_TYPE_UNKNOWN)) << "the file is still open";
}

TEST_F(IvrelApiTest, RequestsToSomethingElseReturnTheConvertedError) {
  CTempFile file;
  ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE);

  const HRESULT format = IVRA_SetFormat(file.Get(), &format_);
  EXPECT_TRUE(FAILED(format));
  EXPECT_EQ(format, HRESULT_FROM_WIN32(GetLastError()));
  EXPECT_EQ(HRESULT_FACILITY(format), FACILITY_WIN32);

  const HRESULT data =
      IVRA_SetData(file.Get(), info_.data(), frame_.data(), static_cast<unsigned>(frame_.size()));
  EXPECT_TRUE(FAILED(data));
  EXPECT_EQ(data, HRESULT_FROM_WIN32(GetLastError()));

  // A value that is no handle at all cannot be closed.
  EXPECT_EQ(IVRA_UnInitialize(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7FFFFFF0))),
            HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));

  const HANDLE handle = file.Release();
  EXPECT_EQ(IVRA_UnInitialize(handle), S_OK);
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(handle, &flags)) << "closed for real";
}

TEST_F(IvrelApiTest, RegisteredDriverDeviceIsFoundOpenedSharedAndClosed) {
  RequireWine();
  CRegisteredCaptureDevice device(kTestInstanceIds[0], L"Quorvex");
  ASSERT_TRUE(device.Ok()) << "SetupAPI did not register the device";
  CDeviceNode node(device.Path(), "quorvex device node");
  ASSERT_TRUE(node.Ok());

  const HANDLE camera = IVRA_Initialize();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(camera), "quorvex device node") << "opened the interface's path for reading";
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(camera, "!", 1, &written, nullptr)) << "and for writing";

  // Opened sharing reading and writing: a second reader-writer gets in.
  const HANDLE other = CreateFileW(device.Path().c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(other, INVALID_HANDLE_VALUE);
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);

  // A plain file is no camera: the driver's requests fail and come back converted.
  const HRESULT format = IVRA_SetFormat(camera, &format_);
  EXPECT_TRUE(FAILED(format));
  EXPECT_EQ(format, HRESULT_FROM_WIN32(GetLastError()));

  EXPECT_EQ(IVRA_UnInitialize(camera), S_OK);
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(camera, &flags));
}

TEST_F(IvrelApiTest, RegisteredDriverDeviceThatCannotBeOpenedGivesNullAndCreatesNothing) {
  RequireWine();
  CRegisteredCaptureDevice device(kTestInstanceIds[0], L"Quorvex");
  ASSERT_TRUE(device.Ok());
  CDeviceNode folderOnly(device.Path(), std::nullopt);
  ASSERT_TRUE(folderOnly.Ok());
  ExpectNoCamera("the device path does not exist");
  // Only an existing device is opened: the path was not created as a file.
  EXPECT_EQ(GetFileAttributesW(device.Path().c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(device.Path().c_str());
}

TEST_F(IvrelApiTest, RegisteredDeviceOfAnotherLetterCaseIsNotOpened) {
  RequireWine();
  CRegisteredCaptureDevice device(kTestInstanceIds[1], L"quorvex");
  ASSERT_TRUE(device.Ok());
  CDeviceNode node(device.Path(), "not the driver");
  ASSERT_TRUE(node.Ok());
  ExpectNoCamera("the service is \"quorvex\"");
}

}  // namespace
}  // namespace halvik
