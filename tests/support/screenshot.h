// Pictures of what a person would see, saved by tests as PNG files: the whole virtual
// desktop or one window, read back from the screen. The folder comes from the
// HALVIK_SCREENSHOTS environment variable (ctest sets it); without it nothing is saved. A run
// in a prefix that reports another system (HALVIK_WINVER, say win10) or speaks another
// language (HALVIK_LOCALE, say english) saves into a subfolder named after it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace halvik::test {

// Saves `window`'s screen rectangle (null: the whole desktop) as <folder>\<name>.png.
// Returns the path written, or empty when no folder is set or saving failed.
std::string SaveScreenshot(const std::string& name, HWND window = nullptr);

// Whether `window` shows more than one colour on the screen: one that has not painted yet
// shows none of its detail (Wine leaves it black, or in its background colour). Pictures
// wait for it, so they show what a person would see.
bool ShowsDetail(HWND window);

// A 24-bit picture as PNG bytes (stored deflate blocks: large but plain). `rows` are
// top-down, each `width` * 3 bytes in red, green, blue order.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbRows);

}  // namespace halvik::test
