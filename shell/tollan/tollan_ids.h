// Resource and command numbers of Tollan.exe, shared by the resource script and the code
// (plain defines, so windres reads them too).
#pragma once

#define IDR_MAINFRAME 128     // application icon
#define IDR_TRAY_MENU 129     // tray menu (its first popup)
#define IDI_ON_AIR 129        // tray icon while capture is on air
#define IDI_IDLE 130          // tray icon otherwise
#define IDS_PRODUCT_TITLE 102 // tray tip
#define IDS_APP_NAME 57344

#define ID_APP_QUIT 32772
#define ID_APP_VERSION 32774
#define ID_SETTINGS 32775
#define ID_WIZARD 32778
#define ID_TOOLBAR 32780
#define ID_PROFILE_EDIT 32784
#define ID_PROFILE_SELECT 32785
#define ID_PROFILE_LOAD 32786
#define ID_PROFILE_SAVE 32787
#define ID_CAPTURE_STOP 32792
#define ID_CAPTURE_PLAY_PAUSE 32793
#define ID_CAPTURE_METHOD 32795
#define ID_HELP_CONTENTS 57670
