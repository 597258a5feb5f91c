// What an in-process COM server module needs around its objects: a list of the classes
// it makes, DllGetClassObject / DllCanUnloadNow over that list with counts of live
// objects and server locks, and writing or removing the CLSID key of a class.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstddef>

namespace halvik::dshow {

// Creates an object of one class. `result` receives the failure when null is returned.
using CreateFunction = IUnknown* (*)(HRESULT* result);

struct FactoryTemplate {
  const wchar_t* name;
  const CLSID* clsid;
  CreateFunction create;
};

// Every COM object of the module counts itself while it lives, so the module is not
// unloaded under it.
class ModuleObjectCount {
 public:
  ModuleObjectCount();
  ~ModuleObjectCount();
  ModuleObjectCount(const ModuleObjectCount&) = delete;
  ModuleObjectCount& operator=(const ModuleObjectCount&) = delete;
  static LONG Objects();
  static LONG Locks();
};

HRESULT GetClassObject(const FactoryTemplate* templates, std::size_t count, REFCLSID clsid, REFIID iid,
                       void** result);
// S_OK while no object and no server lock exists, else S_FALSE.
HRESULT CanUnloadNow();

// HKEY_CLASSES_ROOT\CLSID\{clsid}: default value `name`, InprocServer32 = `modulePath`
// with the threading model. A failure removes what was written.
HRESULT RegisterComServer(REFCLSID clsid, const wchar_t* name, const wchar_t* modulePath,
                          const wchar_t* threadingModel);
// Deletes HKEY_CLASSES_ROOT\CLSID\{clsid} with all its subkeys.
HRESULT UnregisterComServer(REFCLSID clsid);

}  // namespace halvik::dshow
