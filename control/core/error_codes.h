// The codes the library's error boxes show, one per place of failure. The ten-thousands
// name the area, the last digits the place within it. Users quote them when they ask
// for help, so a code keeps its value for good; a new place of failure takes a new one.
// Plain numbers, so that the platform-free units name them too.
#pragma once

namespace halvik::control {

// The exported functions.
inline constexpr unsigned kErrNotInitialised = 10002;
inline constexpr unsigned kErrToolbarCreate = 10005;
inline constexpr unsigned kErrShowToolbarNoApp = 10006;
inline constexpr unsigned kErrIsShowToolbarNoApp = 10007;

// The engine wrapper.
inline constexpr unsigned kErrEngineCreate = 30000;
inline constexpr unsigned kErrEngineCommand = 30001;       // the engine refused run, stop or pause
inline constexpr unsigned kErrNoSource = 30002;
inline constexpr unsigned kErrSourceKind = 30003;
inline constexpr unsigned kErrNoDestination = 30005;
inline constexpr unsigned kErrProfileInvalid = 30006;      // read, but not a capture profile
inline constexpr unsigned kErrProfileUnreadable = 30007;   // cannot be read
inline constexpr unsigned kErrNotExecuting = 30008;        // also a command the engine cannot take now
inline constexpr unsigned kErrDefaultSetting = 30009;
inline constexpr unsigned kErrSourceRefused = 30010;
inline constexpr unsigned kErrDestinationRefused = 30012;
// The capture-source check: a movie source names no existing file.
inline constexpr unsigned kErrMovieMissing = 270007;

// The setup wizard's frame and the capture selection.
inline constexpr unsigned kErrSelectionSourceKind = 60002;
inline constexpr unsigned kErrWizardNoCapData = 70000;
inline constexpr unsigned kErrWizardFrameStart = 120000;
inline constexpr unsigned kErrWizardStartKey = 130000;

// The wizard's pages: mode (40000s), movie file (50000s), application (80000s), capture
// method (90000s), quality (100000s). "No capture data" is the working copy missing.
inline constexpr unsigned kErrModeNoCapData = 40000;
inline constexpr unsigned kErrModeNoChoice = 40001;
inline constexpr unsigned kErrModeStart = 40003;
inline constexpr unsigned kErrFileNoCapData = 50000;  // at the start and at Next alike
inline constexpr unsigned kErrFileNoPath = 50001;
inline constexpr unsigned kErrFileMissing = 50002;
inline constexpr unsigned kErrFileNotAMovie = 50003;
inline constexpr unsigned kErrFilePathCodePage = 50004;  // the path has characters the code page lacks
inline constexpr unsigned kErrAppStart = 80000;
inline constexpr unsigned kErrAppNoCapData = 80001;
inline constexpr unsigned kErrAppRowWithoutPreset = 80002;
inline constexpr unsigned kErrAppNoRow = 80003;
inline constexpr unsigned kErrMethodStart = 90000;
inline constexpr unsigned kErrMethodNoCapData = 90001;
inline constexpr unsigned kErrMethodNoChoice = 90002;
inline constexpr unsigned kErrMethodNoRecord = 90003;
inline constexpr unsigned kErrMethodNoWizardWindow = 90004;
inline constexpr unsigned kErrQualityStart = 100000;
inline constexpr unsigned kErrQualityNoCapData = 100001;

// The playback toolbar and the region overlay.
inline constexpr unsigned kErrToolbarStart = 110000;
inline constexpr unsigned kErrOverlayStart = 140000;

// The settings pages: output format (160000s), other settings (250000s).
inline constexpr unsigned kErrOutputPageStart = 160000;
inline constexpr unsigned kErrOutputPageApply = 160001;
inline constexpr unsigned kErrOtherPageStart = 250000;
inline constexpr unsigned kErrOtherPageStore = 250001;
inline constexpr unsigned kErrOtherPageStillImage = 250002;
inline constexpr unsigned kErrOtherPageImageCodePage = 250003;  // the image's path has characters the code page lacks

// The profile dialogs.
inline constexpr unsigned kErrProfSelectFill = 170000;
inline constexpr unsigned kErrProfSelectNoChoice = 170001;
inline constexpr unsigned kErrProfListFill = 200000;
inline constexpr unsigned kErrProfListRegister = 200001;
inline constexpr unsigned kErrProfListAddRow = 200002;
inline constexpr unsigned kErrProfListRenameNoRow = 200003;
inline constexpr unsigned kErrProfListCopyNoRow = 200004;
inline constexpr unsigned kErrProfListDelete = 200005;
inline constexpr unsigned kErrProfEditStart = 210000;
inline constexpr unsigned kErrProfParamNoCollection = 220000;
inline constexpr unsigned kErrProfOpenListFill = 240000;

// The data folder.
inline constexpr unsigned kErrAppDataFolder = 180000;

// The profile files.
inline constexpr unsigned kErrProfileWrite = 230001;    // the record cannot be put into a profile
inline constexpr unsigned kErrProfileSave = 230002;     // the file cannot be written
inline constexpr unsigned kErrProfileNoPath = 230003;
inline constexpr unsigned kErrProfileLoad = 230004;     // the file cannot be loaded
inline constexpr unsigned kErrProfileContent = 230005;  // the file lacks a required value

}  // namespace halvik::control
