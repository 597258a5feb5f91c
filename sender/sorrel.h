// Sorrel: the frame sender library. The capture engine opens one sender handle, publishes
// the camera's output format with it and pushes every frame through it. Only one handle
// exists at a time in the logon session. Integer results: 1 success, 0 failure.
#pragma once

#include "sender/camera_transport.h"

extern "C" {

void* Sorrel_Initialize(void* pParam);
int Sorrel_UnInitialize(void* handle);
int Sorrel_SetFormat(void* handle, const halvik::CamVideoInfo* info);
int Sorrel_SetData(void* handle, const void* data, unsigned int size, const halvik::CamVideoInfo* info);
int Sorrel_GetExecuteInfo(void* handle, halvik::CamVideoInfo* out);

}  // extern "C"
