/*
 * Collects what the start-up checks need to know about the system and leaves the judgement to rule
 * functions. For the operating system, QS_OSVerInfo reads the version, asks QS_CKernel32Wrapper
 * about WOW64 and gives both to ClassifyOs; CheckOs then turns the outcome into the verdict. For
 * DirectX, a COM query comes first and a look at a system file second. The DirectX readers write
 * their output only on success, so the second can be handed the same structure after the first has
 * failed.
 */
#include "engine/win/environment.h"

// The provider's class and interface identifiers are defined here, in this one unit.
#include <initguid.h>
#include <dxdiag.h>
#include <oleauto.h>

#include <cstring>
#include <string>

#include "common/trace.h"
#include "common/win/owners.h"

namespace halvik::engine {

namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

// DxDiag's own header revision, which the provider checks on Initialize.
constexpr DWORD kDxDiagHeaderVersion = 111;

// Clears a VARIANT on every path.
class OwnedVariant {
 public:
  // VariantClear frees according to the type tag, so the tag has to be valid before the first Put
  // or the destructor runs.
  OwnedVariant() { VariantInit(&v_); }
  ~OwnedVariant() { VariantClear(&v_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT* Put() {
    // Releases an earlier value first; a string still held here would leak when the callee
    // overwrites it.
    VariantClear(&v_);
    return &v_;
  }
  const VARIANT& Get() const { return v_; }

 private:
  VARIANT v_;
};

bool ReadUint(IDxDiagContainer* container, const wchar_t* name, std::uint32_t* out) {
  OwnedVariant value;
  // The type must match exactly, with no conversion, and on a mismatch the caller's value stays as
  // it was.
  if (FAILED(container->GetProp(name, value.Put())) || value.Get().vt != VT_UI4) return false;
  *out = value.Get().ulVal;
  return true;
}

bool ReadLetter(IDxDiagContainer* container, const wchar_t* name, char* out) {
  OwnedVariant value;
  if (FAILED(container->GetProp(name, value.Put())) || value.Get().vt != VT_BSTR) return false;
  char ansi[8] = {};
  const BSTR text = value.Get().bstrVal;
  // Converts one wide character, which can take more than one byte in the ANSI code page; the
  // first byte is kept. An empty or null string still counts as success and yields 0, so "c" gives
  // 'c' and "" gives 0.
  if (text && text[0]) WideCharToMultiByte(CP_ACP, 0, text, 1, ansi, sizeof ansi - 1, nullptr, nullptr);
  *out = ansi[0];
  return true;
}

bool FileHasVersion(const char* systemRelativeName) {
  char folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  // When the buffer is too small the call returns the size it needs instead of a copied length, so
  // a value of MAX_PATH or more means there is no usable path.
  if (length == 0 || length >= MAX_PATH) return false;
  const std::string path = std::string(folder) + systemRelativeName;
  DWORD ignored = 0;
  return GetFileVersionInfoSizeA(path.c_str(), &ignored) != 0;
}

}  // namespace

QS_CKernel32Wrapper::QS_CKernel32Wrapper() {
  HMODULE module = LoadLibraryA("kernel32.dll");
  if (!module) return;
  FARPROC isWow64 = GetProcAddress(module, "IsWow64Process");
  FARPROC redirect = GetProcAddress(module, "Wow64EnableWow64FsRedirection");
  // Members are set only once both entry points are found. Otherwise the module reference is given
  // back here, and the null module_ tells the destructor and IsWow64Process that there is nothing
  // to use.
  if (!isWow64 || !redirect) {
    FreeLibrary(module);
    return;
  }
  module_ = module;
  isWow64Process_ = isWow64;
  wow64EnableFsRedirection_ = redirect;
}

QS_CKernel32Wrapper::~QS_CKernel32Wrapper() {
  if (module_) FreeLibrary(module_);
}

bool QS_CKernel32Wrapper::IsWow64Process() const {
  if (!module_) return false;
  // The entry point is looked up by name; going through a plain function pointer type
  // first keeps the compiler's function-cast check quiet.
  const auto call = reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void (*)()>(isWow64Process_));
  BOOL wow64 = FALSE;
  // False covers a failed call as well as a process that is not under WOW64. A 32-bit process on
  // 64-bit Windows gives true, a 64-bit one false.
  return call(GetCurrentProcess(), &wow64) && wow64;
}

bool QS_OSVerInfo::Classify() {
  // Reset first, so a failed call leaves the unknown code and not the result of an earlier one.
  typeCode_ = kOsUnknown;
  info_ = OSVERSIONINFOEXA{};
  // The first query uses the smaller structure. Its answer decides whether to ask again with the
  // extended size, which supplies the service pack numbers, suite mask and product type.
  info_.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info_))) return false;
  if (info_.dwPlatformId == VER_PLATFORM_WIN32_NT && info_.dwMajorVersion >= 4) {
    info_.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info_))) return false;
  }
  const QS_CKernel32Wrapper kernel32;
  const std::optional<int> code = ClassifyOs(Record(), kernel32.IsWow64Process());
  if (!code) return false;
  typeCode_ = *code;
  return true;
}

OsVersionRecord QS_OSVerInfo::Record() const {
  OsVersionRecord r;
  r.majorVersion = info_.dwMajorVersion;
  r.minorVersion = info_.dwMinorVersion;
  r.buildNumber = info_.dwBuildNumber;
  r.platformId = info_.dwPlatformId;
  static_assert(sizeof r.csdVersion == sizeof info_.szCSDVersion);
  std::memcpy(r.csdVersion, info_.szCSDVersion, sizeof r.csdVersion);
  // Forces a terminator, so code that reads the text as a string stops inside the array.
  r.csdVersion[sizeof r.csdVersion - 1] = 0;
  r.servicePackMajor = info_.wServicePackMajor;
  r.servicePackMinor = info_.wServicePackMinor;
  r.suiteMask = info_.wSuiteMask;
  r.productType = info_.wProductType;
  r.reserved = info_.wReserved;
  return r;
}

int CheckOperatingSystem() {
  QS_OSVerInfo version;
  // Has to run before TypeCode and Record, which return only what it stored. A rejected version is
  // passed on as nullopt, together with the record.
  const bool classified = version.Classify();
  return CheckOs(classified ? std::optional<int>(version.TypeCode()) : std::nullopt, version.Record(),
                 [](const char* line) { Trace("%s", line); });
}

HRESULT ReadDxVersionFromDxDiag(DxVersionParts* out) {
  if (!out) return E_POINTER;
  // Declared before the COM pointers and therefore destroyed after them, so the interfaces are
  // released first.
  const ComInit com(COINIT_APARTMENTTHREADED);
  ComPtr<IDxDiagProvider> provider;
  if (FAILED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                              provider.PutVoid())))
    return E_FAIL;
  DXDIAG_INIT_PARAMS params{};
  params.dwSize = sizeof params;
  params.dwDxDiagHeaderVersion = kDxDiagHeaderVersion;
  params.bAllowWHQLChecks = FALSE;
  params.pReserved = nullptr;
  // The provider has to be initialised before it hands out its root container.
  if (FAILED(provider->Initialize(&params))) return E_FAIL;
  ComPtr<IDxDiagContainer> root, system;
  if (FAILED(provider->GetRootContainer(root.Put()))) return E_FAIL;
  if (FAILED(root->GetChildContainer(L"DxDiag_SystemInfo", system.Put()))) return E_FAIL;
  // Gathered in a local, so a failure on the second or third property cannot leave the caller with
  // half a version.
  DxVersionParts parts;
  if (!ReadUint(system.Get(), L"dwDirectXVersionMajor", &parts.major) ||
      !ReadUint(system.Get(), L"dwDirectXVersionMinor", &parts.minor) ||
      !ReadLetter(system.Get(), L"szDirectXVersionLetter", &parts.letter))
    return E_FAIL;
  *out = parts;
  return S_OK;
}

HRESULT ReadDxVersionFromFiles(DxVersionParts* out) {
  if (!out) return E_POINTER;
  // Only the presence of a version resource is tested; its number is not read, so the letter stays
  // 0 even where a lettered 9.0 release is installed.
  if (!FileHasVersion("\\d3d9.dll")) return E_FAIL;
  *out = DxVersionParts{9, 0, 0};
  return S_OK;
}

HRESULT ReadDirectXVersion(std::uint32_t* code) {
  if (!code) return E_POINTER;
  DxVersionParts parts;
  // The file test runs only if DxDiag failed. Version 9.0 with letter 'c' (99) gives (9 x 256 + 0)
  // x 256 + 99 = 589923, and the fallback gives 589824.
  if (FAILED(ReadDxVersionFromDxDiag(&parts)) && FAILED(ReadDxVersionFromFiles(&parts))) return E_FAIL;
  *code = DxVersionCode(parts.major, parts.minor, parts.letter);
  return S_OK;
}

}  // namespace halvik::engine
