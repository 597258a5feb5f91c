// What the tests with ffmpeg as the camera's client share: recording the camera into a
// raw file, the camera's registry format, and ffmpeg's top-down row order.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"

namespace halvik::test {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string TempPath(const std::string& name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + UniqueTag(name.c_str());
}

// ffmpeg writes pictures top-down; the camera's frames are bottom-up.
inline std::vector<std::uint8_t> TopDown(const std::vector<std::uint8_t>& bottomUp, int width, int height) {
  std::vector<std::uint8_t> flipped(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<long>(y * row), row,
                flipped.begin() + static_cast<long>((height - 1 - y) * row));
  return flipped;
}

// The format the camera offers its next client; false when the key cannot be written.
inline bool WriteCameraFormat(int width, int height, int fps) {
  UniqueRegKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kCameraSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  const DWORD values[] = {static_cast<DWORD>(width), static_cast<DWORD>(height), 24, static_cast<DWORD>(fps)};
  const char* names[] = {kValueWidth, kValueHeight, kValueBit, kValueFps};
  for (int i = 0; i < 4; ++i)
    if (RegSetValueExA(key.Get(), names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]),
                       sizeof(DWORD)) != ERROR_SUCCESS)
      return false;
  return true;
}

// Records `frames` frames from the camera with the given ffmpeg into a raw BGR file;
// ffmpeg's exit code, its messages in "<raw>.log".
// `skipSeconds` of the stream are read and dropped first.
inline int RecordCamera(const std::string& ffmpeg, const std::string& raw, int frames, int skipSeconds = 0) {
  return RunCommand("\"" + ffmpeg + "\" -hide_banner -loglevel error -f dshow -i \"video=Halvik VirtualCam\" " +
                        (skipSeconds ? "-ss " + std::to_string(skipSeconds) + " " : std::string()) + "-frames:v " +
                        std::to_string(frames) + " -f rawvideo -pix_fmt bgr24 -y \"" + raw + "\"",
                    180000, raw + ".log");
}

}  // namespace halvik::test
