// Thin export layer of Quenby.dll: handle checks, one diagnostic line per call where the
// engine writes one, and no exception ever leaves the library.
#include "engine/quenby_exports.h"

#include <cstdint>
#include <new>

#include "common/trace.h"
#include "engine/control/base_ctrl.h"

using halvik::Trace;
using halvik::engine::CMain;
namespace engine = halvik::engine;

namespace {

// The control object of a live, initialised engine; null otherwise.
engine::CBaseCtrl* Control(void* handle) {
  // The cast checks nothing beyond null, so the handle must be a value Quenby_Create returned and
  // Quenby_Delete has not yet taken; the flags below are read through it.
  auto* main = static_cast<CMain*>(handle);
  // The null test has to come first, because the other two dereference the pointer.
  if (!main || !main->created || !main->control.Initialized()) return nullptr;
  return &main->control;
}

// Runs one call on the control object; 0 for a dead handle or anything thrown.
template <typename Call>
int Guarded(void* handle, Call call) {
  engine::CBaseCtrl* control = Control(handle);
  if (!control) return 0;
  try {
    return call(*control);
  } catch (...) {
    // A thrown call gives the same 0 as a refused one, so a caller cannot tell the two apart.
    return 0;
  }
}

// Runs the call through Guarded, then writes its result. The line needs exactly one %d, because
// the result is the only argument. Tracing comes last, so lines written by the call itself precede
// it, and a dead handle still leaves a line ending in 0.
template <typename Call>
int Traced(const char* line, void* handle, Call call) {
  const int result = Guarded(handle, call);
  Trace(line, result);
  return result;
}

}  // namespace

extern "C" {

void* Quenby_Create() {
  auto* main = new (std::nothrow) CMain();
  bool ok = false;
  if (main) {
    try {
      ok = main->control.Initialize();
    } catch (...) {
      ok = false;
    }
  }
  // Control turns away a handle whose created flag is unset, so the flag is raised only once
  // Initialize has succeeded.
  if (main && ok) {
    main->created = true;
  } else {
    // This also covers a failed allocation, since deleting null does nothing.
    delete main;
    main = nullptr;
  }
  // The handle is printed as its low 32 bits, and a failed creation prints 0.
  Trace("Quenby_Create -> %u", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(main)));
  return main;
}

int Quenby_Delete(void* handle) {
  auto* main = static_cast<CMain*>(handle);
  // Only null is refused here; Control is not asked, so the result does not depend on the engine's
  // state.
  if (!main) return 0;
  try {
    delete main;
  } catch (...) {
  }
  return 1;
}

int Quenby_Execute(void* handle, int command) {
  return Traced("Quenby_Execute -> %d", handle, [command](engine::CBaseCtrl& c) { return c.Execute(command); });
}

int Quenby_IsExecute(void* handle) {
  // Guarded rather than Traced: this query leaves no trace line, and neither do the state, length
  // and position queries.
  return Guarded(handle, [](engine::CBaseCtrl& c) { return c.IsExecute(); });
}

int Quenby_SetCapDst(void* handle, const engine::CapDst* d) {
  return Traced("Quenby_SetCapDst -> %d", handle, [d](engine::CBaseCtrl& c) { return c.SetCapDst(d); });
}

int Quenby_GetCapDst(void* handle, engine::CapDst* d) {
  return Traced("Quenby_GetCapDst -> %d", handle, [d](engine::CBaseCtrl& c) { return c.GetCapDst(d); });
}

int Quenby_GetExecuteCapDst(void* handle, engine::CapExecInfo* info) {
  return Traced("Quenby_GetExecuteCapDst -> %d", handle,
                [info](engine::CBaseCtrl& c) { return c.GetExecuteCapDst(info); });
}

int Quenby_SetPreviewRect(void* handle, const RECT* r) {
  return Traced("Quenby_SetPreviewRect -> %d", handle, [r](engine::CBaseCtrl& c) { return c.SetPreviewRect(r); });
}

int Quenby_SetCapSrc(void* handle, const engine::CapSrc* src) {
  return Traced("Quenby_SetCapSrc -> %d", handle, [src](engine::CBaseCtrl& c) { return c.SetCapSrc(src); });
}

int Quenby_GetCapSrc(void* handle, engine::CapSrc* src) {
  return Traced("Quenby_GetCapSrc -> %d", handle, [src](engine::CBaseCtrl& c) { return c.GetCapSrc(src); });
}

int Quenby_GetState(void* handle) {
  return Guarded(handle, [](engine::CBaseCtrl& c) { return c.GetState(); });
}

int Quenby_GetPlayLength(void* handle) {
  return Guarded(handle, [](engine::CBaseCtrl& c) { return c.GetPlayLength(); });
}

int Quenby_GetPlayPos(void* handle) {
  return Guarded(handle, [](engine::CBaseCtrl& c) { return c.GetPlayPos(); });
}

int Quenby_SetPlayPos(void* handle, int ms) {
  return Traced("Quenby_SetPlayPos -> %d", handle, [ms](engine::CBaseCtrl& c) { return c.SetPlayPos(ms); });
}

int Quenby_GetFileInfo(void* handle, const char* path, engine::CapFileInfo* info) {
  return Traced("Quenby_GetFileInfo -> %d", handle,
                [path, info](engine::CBaseCtrl& c) { return c.GetFileInfo(path, info); });
}

}  // extern "C"
