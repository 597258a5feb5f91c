// What the tests of the real chain share: a scripted sender process and the tile the
// camera module loaded in this process draws.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/core/frame_copy.h"
#include "tests/support/test_support.h"

namespace halvik::test {

inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A sender process scripted by groups of frame numbers (see camera_sender.cpp).
class SenderProcess {
 public:
  bool Start(const std::string& format, const std::string& script) {
    tag_ = UniqueTag("sender");
    return process_.Start("camera_sender.exe", tag_ + " " + format + " " + script) &&
           WaitForNamedEvent(tag_ + "-ready", 20000);
  }
  bool WaitSent(int group) { return WaitForNamedEvent(tag_ + "-sent" + std::to_string(group), 20000); }
  void Go(int group) { SetNamedEvent(tag_ + "-go" + std::to_string(group)); }
  int Finish(int lastGroup) {
    Go(lastGroup);
    return process_.Wait(20000);
  }

 private:
  std::string tag_;
  ChildProcess process_;
};

// The no-signal picture of the camera module loaded in this process.
inline std::vector<std::uint8_t> PellamTile(int width, int height) {
  HMODULE module = GetModuleHandleA("Pellam.ax");
  HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(102), MAKEINTRESOURCEA(2)) : nullptr;
  const void* bits = found ? LockResource(LoadResource(module, found)) : nullptr;
  const camera::LogoTile tile = camera::ParseLogoTile(bits, found ? SizeofResource(module, found) : 0);
  EXPECT_EQ(tile.width, 120);
  EXPECT_EQ(tile.height, 120);
  std::vector<std::uint8_t> expected(static_cast<size_t>(width) * height * 3);
  camera::DrawLogoTile(tile, expected.data(), expected.size(), width, height);
  return expected;
}

}  // namespace halvik::test
