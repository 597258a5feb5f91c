// Thin export layer of Sorrel.dll: argument checks, traces, and the CFrameSender behind
// each handle. Nothing here throws across the DLL boundary.
#include <cstdint>
#include <new>

#include "common/trace.h"
#include "sender/frame_sender.h"
#include "sender/sorrel.h"

using halvik::CFrameSender;
using halvik::Trace;

namespace {

// A handle is the address of its CFrameSender, valid from a successful Sorrel_Initialize until
// Sorrel_UnInitialize deletes the object. In between, the other exports turn away a null handle,
// an uninitialised sender and bad arguments with 0 before they call the object. Only null is
// recognised as a bad handle, so a caller must drop its copy once it has closed the sender.
CFrameSender* FromHandle(void* handle) { return static_cast<CFrameSender*>(handle); }

// Keeps the low 32 bits in a 64-bit process; null becomes 0, so a failed start reads
// "Sorrel_Initialize -> 0".
unsigned HandleForTrace(const void* handle) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle));
}

CFrameSender* CreateSender(void* pParam) {
  auto* sender = new (std::nothrow) CFrameSender();
  if (!sender) return nullptr;
  // The parameter is only tested for null, never read; testing it first keeps a refused call away
  // from the registry and the mutex.
  if (!pParam) {
    Trace("ERROR Init (pParam==NULL)");
  } else if (sender->Initialize()) {
    return sender;
  }
  delete sender;
  return nullptr;
}

}  // namespace

extern "C" {

void* Sorrel_Initialize(void* pParam) {
  CFrameSender* sender = CreateSender(pParam);
  Trace("Sorrel_Initialize -> %u", HandleForTrace(sender));
  return sender;
}

int Sorrel_UnInitialize(void* handle) {
  int result = 0;
  if (CFrameSender* sender = FromHandle(handle)) {
    sender->UnInitialize();
    delete sender;
    result = 1;
  }
  Trace("Sorrel_UnInitialize -> %d", result);
  return result;
}

int Sorrel_SetFormat(void* handle, const halvik::CamVideoInfo* info) {
  CFrameSender* sender = FromHandle(handle);
  if (!sender || !sender->IsInit() || !info) return 0;
  sender->SetFormat(*info);
  return 1;
}

int Sorrel_SetData(void* handle, const void* data, unsigned int size, const halvik::CamVideoInfo* info) {
  CFrameSender* sender = FromHandle(handle);
  if (!sender) return 0;
  if (!sender->IsInit()) {
    Trace("ERROR IsInit==FALSE");
    return 0;
  }
  if (!data || size == 0 || !info) return 0;
  return sender->SetData(data, size, *info);
}

int Sorrel_GetExecuteInfo(void* handle, halvik::CamVideoInfo* out) {
  CFrameSender* sender = FromHandle(handle);
  if (!sender) return 0;
  // Traced before the remaining checks, so a call refused for a null `out` still leaves this line.
  Trace("GetExecuteInfo");
  if (!sender->IsInit() || !out) return 0;
  return sender->GetExecuteInfo(out) ? 1 : 0;
}

int Sorrel_SetState(void* handle, int state) {
  CFrameSender* sender = FromHandle(handle);
  if (!sender || !sender->IsInit()) return 0;
  if (state != SORREL_STATE_STOPPED && state != SORREL_STATE_SENDING && state != SORREL_STATE_STILL_IMAGE) return 0;
  sender->SetState(static_cast<std::uint32_t>(state));
  return 1;
}

}  // extern "C"
