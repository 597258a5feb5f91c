// The system side of the engine's start-up checks: the kernel32 entry points that tell a
// 32-bit process on 64-bit Windows apart, the version classifier over GetVersionEx, the
// operating-system check with its report, and the DirectX version (DxDiag first, file
// versions as a fallback).
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/core/environment_rules.h"

namespace halvik::engine {

// Holds kernel32 only when both WOW64 entry points exist.
class QS_CKernel32Wrapper {
 public:
  QS_CKernel32Wrapper();
  virtual ~QS_CKernel32Wrapper();
  QS_CKernel32Wrapper(const QS_CKernel32Wrapper&) = delete;
  QS_CKernel32Wrapper& operator=(const QS_CKernel32Wrapper&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // True only when IsWow64Process could be called and said so.
  bool IsWow64Process() const;

 private:
  HMODULE module_ = nullptr;
  FARPROC isWow64Process_ = nullptr;
  FARPROC wow64EnableFsRedirection_ = nullptr;  // looked up as a presence check only
};

class QS_OSVerInfo {
 public:
  QS_OSVerInfo() = default;
  virtual ~QS_OSVerInfo() = default;

  // Reads the version and classifies it; false when it cannot be read or is rejected.
  bool Classify();
  int TypeCode() const { return typeCode_; }
  const OSVERSIONINFOEXA& Info() const { return info_; }
  OsVersionRecord Record() const;

 private:
  OSVERSIONINFOEXA info_{};
  int typeCode_ = kOsUnknown;
};

// The operating-system check, reported line by line through the trace. 1: may run.
int CheckOperatingSystem();

// Reading the DirectX version from the DxDiag provider: major, minor and the letter.
struct DxVersionParts {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  char letter = 0;
};
HRESULT ReadDxVersionFromDxDiag(DxVersionParts* out);
// The fallback: 9.0 when d3d9.dll in the system folder has a version resource; below
// that, the engine only needs to know it is too old (0 is returned).
HRESULT ReadDxVersionFromFiles(DxVersionParts* out);
// The version code ((major x 256 + minor) x 256 + letter): S_OK, or E_FAIL.
HRESULT ReadDirectXVersion(std::uint32_t* code);

}  // namespace halvik::engine
