// One complete capture setting: what is captured (source), what is produced (destination),
// and the profile's name and comment. The control library keeps the setting in force in
// one of these, every profile file holds one, and the wizard works on a copy of one.
#pragma once

#include <string>

#include "engine/quenby.h"

namespace halvik::control {

inline constexpr int kDefaultWidth = 640;
inline constexpr int kDefaultHeight = 480;
inline constexpr int kDefaultFps = 24;
// The slowest frame rate a setting may have, the slowest the settings dialog offers. At 0
// or less the engine's capture worker would not wait between frames and grab flat out.
inline constexpr int kMinFps = 1;

class CQuenbyCapData {
 public:
  // The whole primary screen as a desktop region, 640 x 480 at 24 frames per second.
  CQuenbyCapData();
  virtual ~CQuenbyCapData() = default;

  // Deep copies: a movie source of the copy points at the copy's own filePath.
  CQuenbyCapData(const CQuenbyCapData& other);
  CQuenbyCapData& operator=(const CQuenbyCapData& other);

  void SetFileSource(const std::string& path);
  void SetWholeDesktop();
  // Copies a source by kind (1 handle and area, 2 area, 3 the path); false for any other
  // kind, which copies nothing.
  bool CopySource(const engine::CapSrc& from);
  // Destination, source, name and comment into `other`.
  bool CopyTo(CQuenbyCapData& other) const;
  void SetName(const std::string& text) { profName = text; }
  void SetComment(const std::string& text) { profComment = text; }

  std::string filePath;  // the movie path a movie source points at
  engine::CapSrc src{};
  engine::CapDst dst{};
  std::string profName;
  std::string profComment;
};

// (0, 0, width, height) of the primary screen; empty in the native build, where an empty
// desktop area means the whole desktop.
RECT PrimaryScreenRect();

}  // namespace halvik::control
