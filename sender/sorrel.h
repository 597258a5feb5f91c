// Sorrel: the frame sender library. The capture engine opens one sender handle, publishes
// the camera's output format with it and pushes every frame through it. Only one handle
// exists at a time in the logon session. Integer results: 1 success, 0 failure.
#pragma once

#include "transport/camera_transport.h"

// States of Sorrel_SetState.
inline constexpr int SORREL_STATE_STOPPED = 0;
inline constexpr int SORREL_STATE_SENDING = 1;
inline constexpr int SORREL_STATE_STILL_IMAGE = 2;

extern "C" {

void* Sorrel_Initialize(void* pParam);
int Sorrel_UnInitialize(void* handle);
int Sorrel_SetFormat(void* handle, const halvik::CamVideoInfo* info);
int Sorrel_SetData(void* handle, const void* data, unsigned int size, const halvik::CamVideoInfo* info);
int Sorrel_GetExecuteInfo(void* handle, halvik::CamVideoInfo* out);
// What the engine is doing, for the cameras that read the shared section: a camera waits
// a moment for the next frame only while frames flow, not while the still image repeats.
// 0 for a state other than those below.
int Sorrel_SetState(void* handle, int state);

}  // extern "C"
