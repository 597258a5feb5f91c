// The exports of Quenby.dll, bound by name. The handle is the engine's; every call comes
// from the thread that created it. Results are nonzero on success unless noted.
#pragma once

#include "engine/quenby.h"

extern "C" {

void* Quenby_Create();
int Quenby_Delete(void* handle);
int Quenby_Execute(void* handle, int command);
int Quenby_IsExecute(void* handle);
int Quenby_SetCapDst(void* handle, const halvik::engine::CapDst* d);
int Quenby_GetCapDst(void* handle, halvik::engine::CapDst* d);
int Quenby_GetExecuteCapDst(void* handle, halvik::engine::CapExecInfo* info);
int Quenby_SetPreviewRect(void* handle, const RECT* r);
int Quenby_SetCapSrc(void* handle, const halvik::engine::CapSrc* c);
int Quenby_GetCapSrc(void* handle, halvik::engine::CapSrc* c);
// 0 no source, 1 stopped, 2 paused, 4 running.
int Quenby_GetState(void* handle);
// Milliseconds for a movie, -1 for a window or desktop source, 0 without a source.
int Quenby_GetPlayLength(void* handle);
int Quenby_GetPlayPos(void* handle);
int Quenby_SetPlayPos(void* handle, int ms);
int Quenby_GetFileInfo(void* handle, const char* path, halvik::engine::CapFileInfo* info);

}  // extern "C"
