; The Windows installer of Halvik VirtualCam: the tray application Tollan.exe, the control
; library, the engine, the frame sender, the camera "Halvik VirtualCam" and the files
; delivered beside the library. One script gives both installers; scripts/build-installer.sh
; stages the files and passes the defines:
;   ARCH        x64: 64-bit Windows, the x64 application, both cameras registered, and
;               the Media Foundation camera registered with Windows 11 where it runs
;               x86: 32-bit Windows, the x86 application and camera
;   STAGE       folder of the staged files (x64: with the x86 camera in x86/)
;   VERSION     four numbers, e.g. 1.2.0.0
;   ICON        the application's icon
;   OUTFILE     the installer to write
; The source is UTF-8: makensis -INPUTCHARSET UTF8.

Unicode true
!if "${ARCH}" == "x64"
  Target amd64-unicode
!else if "${ARCH}" == "x86"
  Target x86-unicode
!else
  !error "ARCH must be x64 or x86"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define PRODUCT "Halvik VirtualCam"
!define PUBLISHER "Halvik"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\HalvikVirtualCam"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\Tollan.lnk"
; The tray application's markers: its single-instance mutex and its control pipe.
!define APP_MUTEX "Global\HALVIKCAM_MUTEX_WIN_APP"
!define APP_PIPE "\\.\pipe\HalvikDovoCtrl Pipe_Name"
; The camera's COM class and the video-input-device category it is listed in.
!define CAMERA_CLSID "{B8C2BB86-0F31-4E89-81CA-E0B7D34859BE}"
!define VIDEO_INPUT_CATEGORY "{860BB310-5D01-11D0-BD3B-00A0C911CE86}"
; The Media Foundation camera's COM class (PellamMF.dll).
!define MF_CAMERA_CLSID "{B3CE8326-1213-4814-9BD0-A1BBF0BB809B}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestSupportedOS all
ShowInstDetails show
ShowUninstDetails show
!if "${ARCH}" == "x64"
  InstallDir "$PROGRAMFILES64\Halvik\Tollan"
!else
  InstallDir "$PROGRAMFILES\Halvik\Tollan"
!endif
; A second run installs over the first one, wherever the user put it.
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; No language dialog: the installer and the uninstaller speak the system's UI language
; when it is one of these, and the first (English) where it is neither, so Japanese only
; on a Japanese system, like the application.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

; The version resource in both languages; only the description is translated.
!macro VERSION_KEYS lang description
  VIAddVersionKey /LANG=${lang} "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=${lang} "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=${lang} "FileDescription" "${description}"
  VIAddVersionKey /LANG=${lang} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${lang} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${lang} "LegalCopyright" "${PUBLISHER}"
!macroend
!insertmacro VERSION_KEYS ${LANG_ENGLISH} "${PRODUCT} (${ARCH}) Setup"
!insertmacro VERSION_KEYS ${LANG_JAPANESE} "${PRODUCT} (${ARCH}) セットアップ"

LangString TollanStillRunning ${LANG_JAPANESE} "Tollan を終了できませんでした。Tollan を終了してから、もう一度実行してください。"
LangString TollanStillRunning ${LANG_ENGLISH} "Tollan could not be closed. Close Tollan, then run this again."
LangString CameraNotRegistered ${LANG_JAPANESE} "カメラ「${PRODUCT}」を登録できませんでした (regsvr32 の終了コード:"
LangString CameraNotRegistered ${LANG_ENGLISH} "The camera $\"${PRODUCT}$\" could not be registered (regsvr32 exit code:"
LangString Need32BitWindows ${LANG_JAPANESE} "このインストーラーは 32 ビット版 Windows 用です。64 ビット版 Windows では 64 ビット版のインストーラーを使ってください。"
LangString Need32BitWindows ${LANG_ENGLISH} "This installer is for 32-bit Windows. On 64-bit Windows use the 64-bit installer."
LangString Camera32Skipped ${LANG_JAPANESE} "32 ビットのカメラは登録されませんでした (32 ビット版 regsvr32 が使えません)。"
LangString Camera32Skipped ${LANG_ENGLISH} "The 32-bit camera was not registered (no usable 32-bit regsvr32)."

; ---------------------------------------------------------------------------------------
; Shared by the installer and the uninstaller (the uninstaller's copies carry "un.").

; Asks a running Tollan to quit through its control pipe (the same request as the
; toolbar's quit), then waits until its mutex is gone and its program file can be
; written, so that no file stays in use. The request is repeated every second: while the
; application starts, its window exists before its pipe does. Pushes 1 when it has
; ended (or was not running), 0 when it still runs after 15 s.
!macro QUIT_TOLLAN_FUNCTION un
Function ${un}QuitTollan
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 1
  StrCpy $2 0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${APP_MUTEX}") p .r0'
    ${If} $0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    ${If} $2 >= 150
      StrCpy $3 0
      ${Break}
    ${EndIf}
    IntOp $1 $2 % 10
    ${If} $1 = 0
      DetailPrint "Tollan: quit request"
      ; Header: length 36, byte 1, kind 3 (post a message), message 1245 (quit); body (0, 0).
      System::Call 'kernel32::CreateFileW(w "${APP_PIPE}", i 0x40000000, i 0, p 0, i 3, i 0, p 0) p .r0'
      ${If} $0 P<> -1
        System::Call '*(i 36, i 0x301, i 0, i 0, i 0, i 1245, i 0, i 0, i 0) p .r1'
        System::Call 'kernel32::WriteFile(p r0, p r1, i 36, *i .r1, p 0)'
        System::Free $1
        System::Call 'kernel32::CloseHandle(p r0)'
      ${EndIf}
    ${EndIf}
    IntOp $2 $2 + 1
    Sleep 100
  ${Loop}
  ${If} $3 = 1
  ${AndIf} ${FileExists} "$INSTDIR\Tollan.exe"
    ; The mutex goes before the process ends: wait until the program file is free.
    StrCpy $2 0
    ${Do}
      ClearErrors
      FileOpen $0 "$INSTDIR\Tollan.exe" a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
      IntOp $2 $2 + 1
      ${If} $2 > 50
        ${Break}
      ${EndIf}
      Sleep 100
    ${Loop}
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro QUIT_TOLLAN_FUNCTION ""
!insertmacro QUIT_TOLLAN_FUNCTION "un."

; A client application may hold the camera module loaded: a loaded module cannot be
; overwritten or deleted, but it can be renamed. Moves such a file aside and has it
; deleted at the next restart.
!macro MOVE_ASIDE_IF_IN_USE path
  ${If} ${FileExists} "${path}"
    ClearErrors
    FileOpen $R9 "${path}" a
    ${If} ${Errors}
      Delete "${path}.old"
      Rename "${path}" "${path}.old"
      Delete /REBOOTOK "${path}.old"
    ${Else}
      FileClose $R9
    ${EndIf}
  ${EndIf}
!macroend

; The vendor folder above an installation goes too when nothing else is left in it.
!macro REMOVE_VENDOR_FOLDER folder
  ${GetParent} "${folder}" $R8
  ${GetFileName} "$R8" $R9
  ${If} $R9 == "Halvik"
    RMDir "$R8"
  ${EndIf}
!macroend

; ---------------------------------------------------------------------------------------

Function .onInit
  SetShellVarContext all
!if "${ARCH}" == "x64"
  SetRegView 64
!else
  ${If} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "$(Need32BitWindows)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!endif
FunctionEnd

Function un.onInit
  SetShellVarContext all
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
FunctionEnd

; Registers one camera module with the given regsvr32; $0 gets its exit code.
!macro REGISTER_CAMERA regsvr32 module
  ExecWait '"${regsvr32}" /s "${module}"' $0
  DetailPrint "regsvr32 ${module}: $0"
!macroend

Section "Install"
  Call QuitTollan
  Pop $0
  ${If} $0 = 0
    MessageBox MB_OK|MB_ICONSTOP "$(TollanStillRunning)" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}

  ; An installation elsewhere (the user chose another folder this time) is removed first,
  ; so that one installation remains.
  ReadRegStr $1 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $1 != ""
  ${AndIf} $1 != $INSTDIR
  ${AndIf} ${FileExists} "$1\${UNINSTALLER}"
    DetailPrint "Removing the installation in $1"
    ExecWait '"$1\${UNINSTALLER}" /S _?=$1'
    Delete "$1\${UNINSTALLER}"
    RMDir "$1"
    !insertmacro REMOVE_VENDOR_FOLDER "$1"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro MOVE_ASIDE_IF_IN_USE "$INSTDIR\Pellam.ax"
  File "${STAGE}/Tollan.exe"
  File "${STAGE}/Merrow.dll"
  File "${STAGE}/Quenby.dll"
  File "${STAGE}/Sorrel.dll"
  File "${STAGE}/Pellam.ax"
  File "${STAGE}/CapBackImage.bmp"
  File "${STAGE}/mipo_QT_Low.avi"
  File "${STAGE}/mipo_QT_Normal.avi"
  File "${STAGE}/mipo_QT_High.avi"
  File "${STAGE}/Tollan.chm"
  File "${STAGE}/Tollan.en.chm"
  SetOutPath "$INSTDIR\AppProfile"
  File "${STAGE}/AppProfile/*.cpf"
!if "${ARCH}" == "x64"
  SetOutPath "$INSTDIR\x86"
  !insertmacro MOVE_ASIDE_IF_IN_USE "$INSTDIR\x86\Pellam.ax"
  File "${STAGE}/x86/Pellam.ax"
  ; The Media Foundation camera: Windows' camera service may hold it loaded.
  SetOutPath "$INSTDIR"
  !insertmacro MOVE_ASIDE_IF_IN_USE "$INSTDIR\PellamMF.dll"
  File "${STAGE}/PellamMF.dll"
  File "${STAGE}/PellamMFReg.exe"
!endif
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The camera for client applications of the installer's own bitness...
  !insertmacro REGISTER_CAMERA "$SYSDIR\regsvr32.exe" "$INSTDIR\Pellam.ax"
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(CameraNotRegistered) $0)" /SD IDOK
    SetErrorLevel 4
  ${EndIf}
!if "${ARCH}" == "x64"
  ; ...and for 32-bit ones: 32-bit clients read the 32-bit registry view, which only the
  ; 32-bit regsvr32 writes. Where there is none, the 64-bit camera still works.
  ${If} ${FileExists} "$WINDIR\SysWOW64\regsvr32.exe"
    !insertmacro REGISTER_CAMERA "$WINDIR\SysWOW64\regsvr32.exe" "$INSTDIR\x86\Pellam.ax"
  ${Else}
    StrCpy $0 "-"
  ${EndIf}
  ${If} $0 != 0
    DetailPrint "$(Camera32Skipped)"
  ${EndIf}

  ; The camera for Media Foundation and WinRT applications: its class, machine-wide
  ; (Windows' camera service reads only those), then its registration with Windows.
  ; The program's exit code is logged and kept in the uninstall entry; whatever it is
  ; (3: not Windows 11), the installation goes on, the DirectShow camera serves anyway.
  !insertmacro REGISTER_CAMERA "$SYSDIR\regsvr32.exe" "$INSTDIR\PellamMF.dll"
  ${If} $0 == 0
    nsExec::ExecToLog '"$INSTDIR\PellamMFReg.exe" install'
    Pop $0
    DetailPrint "PellamMFReg install: $0"
  ${Else}
    StrCpy $0 "regsvr32 $0"
  ${EndIf}
  WriteRegStr HKLM "${UNINST_KEY}" "WindowsCameraRegistration" "$0"
!endif

  CreateShortcut "${SHORTCUT}" "$INSTDIR\Tollan.exe" "" "$INSTDIR\Tollan.exe" 0

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Tollan.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

; Unregisters one camera module; when regsvr32 cannot (a 32-bit one missing, the module
; damaged), removes the entries that point at this module in the current registry view.
!macro UNREGISTER_CAMERA regsvr32 module
  ${If} ${FileExists} "${regsvr32}"
  ${AndIf} ${FileExists} "${module}"
    ExecWait '"${regsvr32}" /u /s "${module}"' $0
    DetailPrint "regsvr32 /u ${module}: $0"
  ${EndIf}
  ReadRegStr $1 HKLM "Software\Classes\CLSID\${CAMERA_CLSID}\InprocServer32" ""
  ${If} $1 == "${module}"
    DeleteRegKey HKLM "Software\Classes\CLSID\${VIDEO_INPUT_CATEGORY}\Instance\${CAMERA_CLSID}"
    DeleteRegKey HKLM "Software\Classes\CLSID\${CAMERA_CLSID}"
  ${EndIf}
!macroend

Section "Uninstall"
  Call un.QuitTollan
  Pop $0
  ${If} $0 = 0
    MessageBox MB_OK|MB_ICONSTOP "$(TollanStillRunning)" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}

!if "${ARCH}" == "x64"
  ; The Media Foundation camera first: Windows forgets the camera, then its class goes.
  ${If} ${FileExists} "$INSTDIR\PellamMFReg.exe"
    nsExec::ExecToLog '"$INSTDIR\PellamMFReg.exe" remove'
    Pop $0
    DetailPrint "PellamMFReg remove: $0"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\PellamMF.dll"
    ExecWait '"$SYSDIR\regsvr32.exe" /u /s "$INSTDIR\PellamMF.dll"' $0
    DetailPrint "regsvr32 /u $INSTDIR\PellamMF.dll: $0"
  ${EndIf}
  ReadRegStr $1 HKLM "Software\Classes\CLSID\${MF_CAMERA_CLSID}\InprocServer32" ""
  ${If} $1 == "$INSTDIR\PellamMF.dll"
    DeleteRegKey HKLM "Software\Classes\CLSID\${MF_CAMERA_CLSID}"
  ${EndIf}
  Delete "$INSTDIR\PellamMFReg.exe"
  Delete /REBOOTOK "$INSTDIR\PellamMF.dll"
  Delete /REBOOTOK "$INSTDIR\PellamMF.dll.old"
!endif

  !insertmacro UNREGISTER_CAMERA "$SYSDIR\regsvr32.exe" "$INSTDIR\Pellam.ax"
!if "${ARCH}" == "x64"
  SetRegView 32
  !insertmacro UNREGISTER_CAMERA "$WINDIR\SysWOW64\regsvr32.exe" "$INSTDIR\x86\Pellam.ax"
  SetRegView 64
  Delete /REBOOTOK "$INSTDIR\x86\Pellam.ax"
  Delete /REBOOTOK "$INSTDIR\x86\Pellam.ax.old"
  RMDir /REBOOTOK "$INSTDIR\x86"
!endif

  Delete "$INSTDIR\Tollan.exe"
  Delete "$INSTDIR\Merrow.dll"
  Delete "$INSTDIR\Quenby.dll"
  Delete "$INSTDIR\Sorrel.dll"
  Delete /REBOOTOK "$INSTDIR\Pellam.ax"
  Delete /REBOOTOK "$INSTDIR\Pellam.ax.old"
  Delete "$INSTDIR\CapBackImage.bmp"
  Delete "$INSTDIR\mipo_QT_Low.avi"
  Delete "$INSTDIR\mipo_QT_Normal.avi"
  Delete "$INSTDIR\mipo_QT_High.avi"
  Delete "$INSTDIR\Tollan.chm"
  Delete "$INSTDIR\Tollan.en.chm"
  Delete "$INSTDIR\AppProfile\*.cpf"
  RMDir "$INSTDIR\AppProfile"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir /REBOOTOK "$INSTDIR"
  !insertmacro REMOVE_VENDOR_FOLDER "$INSTDIR"

  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINST_KEY}"
  ; The user's profiles and settings (the application-data folder Halvik\Tollan and the
  ; registry key HKCU\Software\Halvik) stay.
SectionEnd
