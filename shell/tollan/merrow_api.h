// The exports of Merrow.dll the shell calls. The import library links them by ordinal
// only (see CMakeLists.txt), so the names here are never looked up in the library.
#pragma once

#include <windows.h>

extern "C" {
__declspec(dllimport) int __stdcall Merrow_Initialize(HWND owner);
__declspec(dllimport) int __stdcall Merrow_Finalize();
__declspec(dllimport) int __stdcall Merrow_SetParam(int unused, int* value);
__declspec(dllimport) int __stdcall Merrow_SetForegroundWindow();
__declspec(dllimport) int __stdcall Merrow_VerInfo();
__declspec(dllimport) int __stdcall Merrow_ShowHelp(HWND owner);
__declspec(dllimport) int __stdcall Merrow_Wizrad(HWND owner);
__declspec(dllimport) int __stdcall Merrow_ShowToolBar(int show);
__declspec(dllimport) int __stdcall Merrow_IsShowToolBar();
__declspec(dllimport) int __stdcall Merrow_SelectProfile();
__declspec(dllimport) int __stdcall Merrow_EditProfile();
__declspec(dllimport) int __stdcall Merrow_OpenProfile(int open);
__declspec(dllimport) int __stdcall Merrow_CaptureExecute(int command);
__declspec(dllimport) int __stdcall Merrow_GetCaptureState();
__declspec(dllimport) int __stdcall Merrow_GetState();
__declspec(dllimport) int __stdcall Merrow_SelectCapMethod();
__declspec(dllimport) int __stdcall Merrow_FilterDllMsg(MSG* message);
__declspec(dllimport) int __stdcall Merrow_GetMenuState();
}
