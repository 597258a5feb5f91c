// How the playback toolbar looks: its skin pieces, loaded once when the toolbar starts,
// and the painting of the background, the bottom band with the name plate, the on-air
// lamp, the preview frame, the seek band, the time text and the movie's file name. The
// toolbar gathers what a paint needs into a ToolbarView; the painter draws nothing else.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "control/skin/skin_bitmap.h"

namespace halvik::control {

// What a paint shows besides the skin, in client coordinates.
struct ToolbarView {
  bool previewShown = true;
  bool onAir = false;
  RECT preview = {};      // the preview window
  bool seekBarShown = false;
  RECT seekBar = {};
  std::string timeText;
  std::wstring fileName;  // the movie's file name, UTF-16; empty unless a movie is the source
};

// The time text's rectangle: under the seek bar, at the right end of the client area.
RECT ToolbarTimeRect(const RECT& client, const RECT& seekBar);

class CToolbarPainter {
 public:
  // Skin pieces of the toolbar's own painting (the buttons and the seek bar load their own).
  enum Piece : UINT {
    kIdlePicture = 2010,
    kBandLeft = 2017,
    kBandRight = 2018,
    kBandTile = 2019,
    kFrameTop = 2020,
    kFrameLeft = 2021,
    kFrameRight = 2022,
    kLampLit = 2024,
    kLampOff = 2025,
    kSeekBandLeft = 2061,
    kSeekBandTile = 2062,
    kSeekBandRight = 2063,
    kNamePlate = 2068,
  };

  CToolbarPainter() = default;
  CToolbarPainter(const CToolbarPainter&) = delete;
  CToolbarPainter& operator=(const CToolbarPainter&) = delete;

  // Loads every piece and makes the text font; pieces that fail to load are not drawn.
  void Load(HINSTANCE instance, const std::wstring& fontFace);
  // Size of a loaded piece; 0 x 0 for one that is not loaded.
  SIZE PieceSize(UINT id) const;
  void Paint(HDC dc, const RECT& client, const ToolbarView& view) const;

 private:
  HBITMAP Piece(UINT id) const;
  void DrawBottomBand(HDC dc, const RECT& client, bool onAir) const;
  void DrawFrame(HDC dc, const RECT& client, const RECT& preview) const;
  void DrawSeekBand(HDC dc, const RECT& client) const;
  void DrawTexts(HDC dc, const RECT& client, const ToolbarView& view) const;

  std::map<UINT, ui::GdiBitmap> pieces_;
  ui::GdiFont font_;
};

}  // namespace halvik::control
