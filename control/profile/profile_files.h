// Reading and writing a user capture profile file with the library's messages: every
// failure is shown to the user (message 1025 for a profile that cannot be read, 1026 for
// one that cannot be written, each with the path) and the caller only sees 0.
#pragma once

#include <string>

#include "control/core/error_codes.h"
#include "control/profile/cap_data.h"

namespace halvik::control {

// Loads `path` and reads it into `record`; 1, or 0 with `record` unchanged.
int ReadProfileFile(const char* path, CQuenbyCapData& record);

// Writes `record` to `path`, or with a null or empty path to a new file in the user
// profile folder ("CapProfData.cpf", else the first free "CapProfData(n).cpf"). On
// success `outPath`, when given, receives the path written. 0 when the folder could not
// be made ready (already reported) or after message 1026.
int SaveProfileFile(const char* path, const CQuenbyCapData& record, std::string* outPath = nullptr);

}  // namespace halvik::control
