/*
 * Turns a table of FactoryTemplate entries into class factories and keeps the two module-wide
 * counters that decide when the module may be unloaded. GetClassObject finds the entry for a CLSID
 * and wraps it in a ClassFactory, whose CreateInstance calls the entry's creation function. A
 * factory counts as a live object through its ModuleObjectCount member, while LockServer moves the
 * other counter; CanUnloadNow needs both at zero. Registration shares none of this state and only
 * writes or deletes registry keys.
 */
#include "common/dshow/com_server.h"

#include <atomic>
#include <cwchar>
#include <new>
#include <string>

#include "common/win/owners.h"

namespace halvik::dshow {
namespace {

std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};

class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(const FactoryTemplate& entry) : entry_(entry) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *result = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because refs_ no longer exists once delete has run.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    IUnknown* object = entry_.create(&hr);
    // A creation function that returns null without setting a failure code is reported as out of
    // memory, so a null object never passes for success.
    if (!object) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    // The creation function hands over one reference; the query adds the caller's.
    hr = object->QueryInterface(iid, result);
    object->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      ++g_locks;
    else
      --g_locks;
    return S_OK;
  }

 private:
  // Held by reference, so the template array must outlive the factories made from it.
  const FactoryTemplate& entry_;
  std::atomic<ULONG> refs_{1};
  ModuleObjectCount alive_;
};

std::wstring ClsidKeyName(REFCLSID clsid) {
  // The braced text form takes 38 characters plus the terminator, which fits in 64.
  wchar_t text[64] = {};
  StringFromGUID2(clsid, text, 64);
  return std::wstring(L"CLSID\\") + text;
}

LONG SetString(HKEY key, const wchar_t* name, const wchar_t* value) {
  // The size is in bytes and includes the terminator: "Both" is stored as (4 + 1) * 2 = 10 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t)));
}

HRESULT WriteServerKeys(const std::wstring& keyName, const wchar_t* name, const wchar_t* modulePath,
                        const wchar_t* threadingModel) {
  UniqueRegKey key;
  LONG error = RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                               nullptr);
  // Each later step runs only while error is still ERROR_SUCCESS, so the first failure skips the
  // rest and is the code returned.
  if (error == ERROR_SUCCESS) error = SetString(key.Get(), nullptr, name);
  UniqueRegKey server;
  if (error == ERROR_SUCCESS)
    error = RegCreateKeyExW(key.Get(), L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, server.Put(), nullptr);
  if (error == ERROR_SUCCESS) error = SetString(server.Get(), nullptr, modulePath);
  if (error == ERROR_SUCCESS) error = SetString(server.Get(), L"ThreadingModel", threadingModel);
  return HRESULT_FROM_WIN32(error);
}

}  // namespace

ModuleObjectCount::ModuleObjectCount() { ++g_objects; }
ModuleObjectCount::~ModuleObjectCount() { --g_objects; }
LONG ModuleObjectCount::Objects() { return g_objects; }
LONG ModuleObjectCount::Locks() { return g_locks; }

HRESULT GetClassObject(const FactoryTemplate* templates, std::size_t count, REFCLSID clsid, REFIID iid,
                       void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
  for (std::size_t i = 0; i < count; ++i) {
    if (*templates[i].clsid != clsid) continue;
    // The factory starts with refs_ at 1 and that reference goes to the caller, so no AddRef
    // follows.
    auto* factory = new (std::nothrow) ClassFactory(templates[i]);
    if (!factory) return E_OUTOFMEMORY;
    *result = static_cast<IClassFactory*>(factory);
    return S_OK;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CanUnloadNow() { return (g_objects == 0 && g_locks == 0) ? S_OK : S_FALSE; }

HRESULT RegisterComServer(REFCLSID clsid, const wchar_t* name, const wchar_t* modulePath,
                          const wchar_t* threadingModel) {
  const std::wstring keyName = ClsidKeyName(clsid);
  const HRESULT hr = WriteServerKeys(keyName, name, modulePath, threadingModel);
  if (FAILED(hr)) RegDeleteTreeW(HKEY_CLASSES_ROOT, keyName.c_str());
  return hr;
}

HRESULT UnregisterComServer(REFCLSID clsid) {
  const LONG error = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClsidKeyName(clsid).c_str());
  // A key that is already absent counts as success, so unregistering twice is not an error.
  return (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) ? S_OK : HRESULT_FROM_WIN32(error);
}

}  // namespace halvik::dshow
