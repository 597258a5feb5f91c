// Where the control library finds its files: the per-user data folders under the
// application-data folder (created on demand, each failure reported once with its
// message), the files delivered beside the library, and the library's version text.
// Every operation returns 1 with the path in `out`, or 0 after the user was told why.
#pragma once

#include <string>

namespace halvik::control {

inline constexpr const char* kMakerFolder = "Halvik";
inline constexpr const char* kDataFolder = "Tollan";
inline constexpr const char* kProfileFolder = "Profile";
inline constexpr const char* kAppSettingsFile = "CapProfDataApp.cpf";
inline constexpr const char* kProfileFileName = "CapProfData.cpf";
inline constexpr const char* kAppPresetFolder = "AppProfile";
inline constexpr const char* kDefaultStillImageFile = "CapBackImage.bmp";
inline constexpr const char* kHelpFile = "Tollan.chm";
inline constexpr const char* kLibraryFile = "Merrow.dll";

int DataFolder(std::string& out);
int ProfileFolder(std::string& out);
int AppSettingsFile(std::string& out);
int NewProfileFile(std::string& out);
int AppPresetFolder(std::string& out);
int DefaultStillImage(std::string& out);
int UserStillImage(std::string& out);
// Quality 0, 1 or 2: "mipo_QT_Low.avi", "mipo_QT_Normal.avi", "mipo_QT_High.avi".
int QualityAnimation(int quality, std::string& out);
int HelpFile(std::string& out);
// ProductVersion of "Merrow.dll" beside the library; always 1, empty when unreadable.
int LibraryVersion(std::string& out);
// The same for any file carrying a version resource; 0 when the file is missing.
int FileProductVersion(const std::string& path, std::string& out);

}  // namespace halvik::control
