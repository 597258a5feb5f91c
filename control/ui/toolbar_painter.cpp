#include "control/ui/toolbar_painter.h"

namespace halvik::control {
namespace {

using P = CToolbarPainter;
// Load walks this list, so a piece added to the enum but not here would never be found by Piece.
constexpr UINT kPieces[] = {P::kIdlePicture,  P::kBandLeft,      P::kBandRight,     P::kBandTile,     P::kFrameTop,
                            P::kFrameLeft,    P::kFrameRight,    P::kLampLit,       P::kLampOff,      P::kSeekBandLeft,
                            P::kSeekBandTile, P::kSeekBandRight, P::kNamePlate};

// COLORREF stores its bytes as 0x00BBGGRR, so this is pure blue and the text colour below is a
// green (red 0x2E, green 0xD4, blue 0x08).
constexpr COLORREF kBackground = 0xFF0000;
constexpr COLORREF kTextColour = 0x08D42E;
constexpr int kFontHeight = 9;
constexpr int kNamePlateLeft = 89;     // under the stop button
constexpr int kLampLift = 10;          // the lamp's bottom above the client bottom
constexpr int kSeekBandX = 149;        // the seek band spans from here ...
constexpr int kSeekBandRightGap = 20;  // ... to this far from the right edge
constexpr int kSeekBandRise = 71;      // its top, measured up from the client bottom
constexpr int kTimeLeft = 135, kTimeRight = 32, kTimeHeight = 11;  // from the right edge; under the seek bar
constexpr int kNameGap = 5;            // between the file name and the time

constexpr UINT kTextFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

}  // namespace

// For a client 400 wide and a seek bar ending at y 240, this gives x 265 to 368 and y 240 to 251.
RECT ToolbarTimeRect(const RECT& client, const RECT& seekBar) {
  return {client.right - kTimeLeft, seekBar.bottom, client.right - kTimeRight, seekBar.bottom + kTimeHeight};
}

// Calling this again reloads the pieces but keeps the existing font, even if another face is
// passed.
void CToolbarPainter::Load(HINSTANCE instance, const std::wstring& fontFace) {
  for (UINT id : kPieces) pieces_[id] = ui::LoadSkinBitmap(instance, id);
  if (font_) return;
  font_ = ui::CreateSkinFont(fontFace, kFontHeight, FW_NORMAL);
}

// Uses find rather than operator[], which would insert an empty entry and is not available in a
// const method.
HBITMAP CToolbarPainter::Piece(UINT id) const {
  const auto it = pieces_.find(id);
  return it == pieces_.end() ? nullptr : it->second.Get();
}

SIZE CToolbarPainter::PieceSize(UINT id) const { return ui::BitmapSize(Piece(id)); }

// The order matters: the background covers the whole client, so it goes first, and the texts go
// last to stay on top. The seek band is drawn even when the seek bar is hidden; only the texts
// depend on the bar.
void CToolbarPainter::Paint(HDC dc, const RECT& client, const ToolbarView& view) const {
  const HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
  DrawBottomBand(dc, client, view.onAir);
  if (view.previewShown) DrawFrame(dc, client, view.preview);
  DrawSeekBand(dc, client);
  if (view.seekBarShown) DrawTexts(dc, client, view);
}

void CToolbarPainter::DrawBottomBand(HDC dc, const RECT& client, bool onAir) const {
  const SIZE left = PieceSize(kBandLeft), right = PieceSize(kBandRight), tile = PieceSize(kBandTile);
  // The tile fills just the gap between the two end pieces, and each piece stands on the client
  // bottom by its own height.
  ui::TileBitmap(dc, Piece(kBandTile), {client.left + left.cx, client.bottom - tile.cy, client.right - right.cx, client.bottom});
  ui::DrawBitmap(dc, Piece(kBandLeft), client.left, client.bottom - left.cy);
  ui::DrawBitmap(dc, Piece(kBandRight), client.right - right.cx, client.bottom - right.cy);
  ui::DrawBitmap(dc, Piece(kNamePlate), client.left + kNamePlateLeft, client.bottom - PieceSize(kNamePlate).cy);

  // The lamp is centred by its own width, so lit and unlit pictures may differ in size: one 20
  // wide in a 400 wide client starts at x 190.
  const UINT lamp = onAir ? kLampLit : kLampOff;
  const SIZE lampSize = PieceSize(lamp);
  ui::DrawBitmap(dc, Piece(lamp), (client.left + client.right - lampSize.cx) / 2, client.bottom - kLampLift - lampSize.cy);
}

void CToolbarPainter::DrawFrame(HDC dc, const RECT& client, const RECT& preview) const {
  const int band = PieceSize(kBandTile).cy;
  const SIZE left = PieceSize(kFrameLeft), right = PieceSize(kFrameRight), top = PieceSize(kFrameTop);
  const int height = client.bottom - client.top;
  // The side pieces stretch down to the top of the bottom band, and the top piece fills the width
  // between them. The literal zeros assume a client rectangle that starts at 0, 0, as
  // GetClientRect returns.
  ui::StretchBitmap(dc, Piece(kFrameLeft), {0, 0, left.cx, height - band});
  ui::StretchBitmap(dc, Piece(kFrameRight), {client.right - right.cx, 0, client.right, height - band});
  ui::StretchBitmap(dc, Piece(kFrameTop), {left.cx, 0, client.right - right.cx, top.cy});

  // Black behind the preview window, with the idle picture until capture draws over it.
  FillRect(dc, &preview, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Adding both edges before halving centres the picture on the preview itself, not on the client,
  // whose frame sides may differ in width.
  const SIZE idle = PieceSize(kIdlePicture);
  ui::DrawBitmap(dc, Piece(kIdlePicture), (preview.left + preview.right - idle.cx) / 2,
                 (preview.top + preview.bottom - idle.cy) / 2);
}

void CToolbarPainter::DrawSeekBand(HDC dc, const RECT& client) const {
  const SIZE left = PieceSize(kSeekBandLeft), middle = PieceSize(kSeekBandTile), right = PieceSize(kSeekBandRight);
  // In a 400 x 300 client the band runs from x 149 to 380 with its top at y 229; the tile's height
  // sets the bottom on which both end pieces are aligned.
  const int x0 = client.left + kSeekBandX, x1 = client.right - kSeekBandRightGap;
  const int top = client.bottom - kSeekBandRise, bottom = top + middle.cy;
  ui::TileBitmap(dc, Piece(kSeekBandTile), {x0 + left.cx, top, x1 - right.cx, bottom});
  ui::DrawBitmap(dc, Piece(kSeekBandLeft), x0, bottom - left.cy);
  ui::DrawBitmap(dc, Piece(kSeekBandRight), x1 - right.cx, bottom - right.cy);
}

void CToolbarPainter::DrawTexts(HDC dc, const RECT& client, const ToolbarView& view) const {
  ui::SelectedObject font(dc, font_.Get());
  SetTextColor(dc, kTextColour);
  SetBkMode(dc, TRANSPARENT);
  RECT time = ToolbarTimeRect(client, view.seekBar);
  DrawTextA(dc, view.timeText.c_str(), -1, &time, DT_RIGHT | kTextFlags);
  if (view.fileName.empty()) return;
  RECT name = {view.seekBar.left, time.top, time.left - kNameGap, time.bottom};
  DrawTextW(dc, view.fileName.c_str(), -1, &name, DT_LEFT | DT_END_ELLIPSIS | kTextFlags);
}

}  // namespace halvik::control
