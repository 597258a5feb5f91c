// Pellam.ax as the system sees it: registered and removed with regsvr32, and its COM
// server entry points called through the real module, misuse included.
#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>

#include <string>

#include "common/win/owners.h"
#include "sender/sorrel.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik {
namespace {

// Drives the camera module along two paths that meet in the registry. A separate regsvr32 process
// changes the entries under HKEY_CLASSES_ROOT, and a fixture loads the same module into this
// process to call its exports directly. The entries are shared machine state, so the tests that
// remove them finish by registering the camera again.
constexpr CLSID kCameraClsid = {0xb8c2bb86, 0x0f31, 0x4e89, {0x81, 0xca, 0xe0, 0xb7, 0xd3, 0x48, 0x59, 0xbe}};
const std::string kServerKey = std::string("CLSID\\") + kCameraClsidString;

// Empty options register and "/u" removes. Returns regsvr32's exit code, or -1 if it could not be
// started or had not ended within 60 seconds. The /s switch matters: without it a message box
// would hold the process until that timeout.
int Regsvr32(const std::string& options) {
  std::string line = "regsvr32.exe /s " + options + " \"" + test::SiblingPath("Pellam.ax") + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &created))
    return -1;
  CloseHandle(created.hThread);
  UniqueHandle process(created.hProcess);
  if (WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return static_cast<int>(code);
}

// A null value name reads the key's default value. Any failure, including a value that is not a
// string or does not fit the buffer, gives "(missing)", which then shows up in the failed
// comparison.
std::string ReadString(const std::string& key, const char* value) {
  char text[MAX_PATH] = {};
  DWORD size = sizeof text - 1;
  if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
    return "(missing)";
  return text;
}

bool KeyExists(const std::string& key) {
  UniqueRegKey opened;
  return RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
}

// An export that is not found stays null through both casts, so callers must check the result
// before calling it.
template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The handle is given back before the answer is returned, so no sender stays open from one check
// to the next.
bool SenderStarts() {
  int param[8] = {};
  void* sender = Sorrel_Initialize(param);
  Sorrel_UnInitialize(sender);
  return sender != nullptr;
}

TEST(CameraRegistration, Regsvr32RegistersAndRemovesTheCamera) {
  ASSERT_EQ(Regsvr32(""), 0);
  ASSERT_EQ(Regsvr32(""), 0) << "registering again rewrites the entries";
  EXPECT_EQ(ReadString(kCameraCategoryInstanceKey, "FriendlyName"), kCameraFriendlyName);
  EXPECT_EQ(ReadString(kServerKey, nullptr), kCameraFriendlyName);
  const std::string path = ReadString(kServerKey + "\\InprocServer32", nullptr);
  // Windows paths ignore case, so a registered path that differs only in case still passes.
  // CSTR_EQUAL is 2, not 0 as with strcmp.
  EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(), -1,
                           test::SiblingPath("Pellam.ax").c_str(), -1),
            CSTR_EQUAL)
      << path;
  EXPECT_EQ(ReadString(kServerKey + "\\InprocServer32", "ThreadingModel"), "Both");
  EXPECT_TRUE(SenderStarts()) << "the sender checks the camera's entry";

  ASSERT_EQ(Regsvr32("/u"), 0);
  EXPECT_FALSE(KeyExists(kCameraCategoryInstanceKey));
  EXPECT_FALSE(KeyExists(kServerKey));
  EXPECT_FALSE(SenderStarts());
  ASSERT_EQ(Regsvr32(""), 0);
}

// Pointers local to a test body are released before TearDown frees the module, so their Release
// calls still run in loaded code. The com_ member outlives TearDown too.
class CameraModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(test::SiblingPath("Pellam.ax").c_str());
    ASSERT_NE(module_, nullptr);
    getClassObject_ = Export<GetClassObjectFn>(module_, "DllGetClassObject");
    canUnloadNow_ = Export<CanUnloadNowFn>(module_, "DllCanUnloadNow");
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnloadNow_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  using CanUnloadNowFn = HRESULT(WINAPI*)();
  ComInit com_;
  HMODULE module_ = nullptr;
  GetClassObjectFn getClassObject_ = nullptr;
  CanUnloadNowFn canUnloadNow_ = nullptr;
};

TEST_F(CameraModuleTest, ClassObjectAndUnloadFollowTheLiveObjects) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(getClassObject_(CLSID_NULL, IID_IClassFactory, factory.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(getClassObject_(kCameraClsid, IID_IBaseFilter, factory.PutVoid()), E_NOINTERFACE);
  EXPECT_EQ(getClassObject_(kCameraClsid, IID_IClassFactory, nullptr), E_POINTER);
  // The three refused requests must not leave anything counted as alive.
  EXPECT_EQ(canUnloadNow_(), S_OK);
  ASSERT_EQ(getClassObject_(kCameraClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a factory is alive";

  ComPtr<IUnknown> aggregated;
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.Get()), IID_IUnknown, aggregated.PutVoid()),
            CLASS_E_NOAGGREGATION);
  ComPtr<IPin> notAFilter;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPin, notAFilter.PutVoid()), E_NOINTERFACE);

  ComPtr<IBaseFilter> filter;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, filter.PutVoid()), S_OK);
  // The lock is taken while the factory still exists, then the holders go one at a time: filter
  // and lock, lock alone, none.
  factory->LockServer(TRUE);
  factory.Reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "a filter and a lock are alive";
  filter.Reset();
  EXPECT_EQ(canUnloadNow_(), S_FALSE) << "the server is locked";
  // The lock belongs to the server, not to one factory, so a new factory can undo what the
  // released one took.
  ASSERT_EQ(getClassObject_(kCameraClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
  factory->LockServer(FALSE);
  factory.Reset();
  EXPECT_EQ(canUnloadNow_(), S_OK);
}

// Removing a camera that was never registered reports the failure and leaves any COM
// server entry alone.
TEST_F(CameraModuleTest, UnregisterWithoutCategoryEntryKeepsTheServerKey) {
  // Needs the camera registered on entry, since removing an absent one fails.
  ASSERT_EQ(Regsvr32("/u"), 0);
  UniqueRegKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kServerKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                            nullptr),
            ERROR_SUCCESS);
  key.Reset();
  // Called directly because the test needs the HRESULT itself, not regsvr32's exit code.
  auto unregister = Export<HRESULT(WINAPI*)()>(module_, "DllUnregisterServer");
  ASSERT_NE(unregister, nullptr);
  const HRESULT hr = unregister();
  EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
  EXPECT_TRUE(KeyExists(kServerKey));
  ASSERT_EQ(Regsvr32(""), 0);
}

}  // namespace
}  // namespace halvik
