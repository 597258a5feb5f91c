#include "control/ui/play_toolbar_layout.h"

#include "control/ui/play_toolbar_ids.h"
#include "control/ui/toolbar_rules.h"

namespace halvik::control::toolbar {
namespace {

// Offsets from the client area's edges, in pixels.
// The right-hand row: preview toggle, hide, quit.
constexpr int kRightRowLeft = 140;   // from the right edge
constexpr int kRightRowRise = 27;    // from the bottom edge
constexpr int kRightRowGap = 7;
// The column beside the big buttons: wizard, settings, capture selection.
constexpr int kSideColumnLeft = 130;
constexpr int kSideColumnRise = 71;
constexpr int kSideColumnGap = 3;
// The two big buttons.
constexpr int kPlayPauseLeft = 20;
constexpr int kStopLeft = 77;
constexpr int kBigButtonRise = 70;
// The seek bar: its left edge, its top above the bottom edge, and the client width less
// its own.
constexpr int kSeekBarLeft = 169;
constexpr int kSeekBarRise = 58;
constexpr int kSeekBarWidthLess = 208;

// The controls of the bottom band that keep their distance to the left edge, and those
// that keep it to the right edge.
constexpr int kLeftControls[] = {kPlayPause, kStop, kWizard, kSelect, kSettings, kSeekBar};
constexpr int kRightControls[] = {kQuit, kPreviewToggle, kHide, kOnAir, kTimeText};
// The same two groups in the order a resize moves them.
constexpr int kLeftControlsByResize[] = {kSeekBar, kPlayPause, kStop, kSelect, kSettings, kWizard};
constexpr int kRightControlsByResize[] = {kOnAir, kPreviewToggle, kHide, kQuit, kTimeText};

Box ToBox(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

void PlaceAt(HWND control, int x, int y) { SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }

void MoveBy(HWND dialog, HWND control, int dx, int dy, int dw, int dh) {
  if (!control) return;
  const RECT rect = ChildRect(dialog, control);
  MoveWindow(control, rect.left + dx, rect.top + dy, rect.right - rect.left + dw, rect.bottom - rect.top + dh, TRUE);
}

}  // namespace

RECT ChildRect(HWND parent, HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void LayOutControls(HWND dialog, HWND preview, const CToolbarPainter& painter) {
  const auto item = [dialog](int id) { return GetDlgItem(dialog, id); };
  RECT client = {};
  GetClientRect(dialog, &client);
  const auto size = [&painter](UINT piece) { return painter.PieceSize(piece); };
  const Box area = PreviewRect(ToBox(client), {size(CToolbarPainter::kFrameLeft).cx, 0},
                               {0, size(CToolbarPainter::kFrameTop).cy}, {size(CToolbarPainter::kFrameRight).cx, 0},
                               {0, size(CToolbarPainter::kBandTile).cy});
  MoveWindow(preview, area.left, area.top, area.Width(), area.Height(), TRUE);
  MoveWindow(item(kPreviewPlaceholder), area.left, area.top, area.Width(), area.Height(), FALSE);

  ui::QS_WindowLiningUp::Row({item(kPreviewToggle), item(kHide), item(kQuit)},
                             {client.right - kRightRowLeft, client.bottom - kRightRowRise}, kRightRowGap);
  ui::QS_WindowLiningUp::Column({item(kWizard), item(kSettings), item(kSelect)},
                                {client.left + kSideColumnLeft, client.bottom - kSideColumnRise}, kSideColumnGap);
  PlaceAt(item(kPlayPause), client.left + kPlayPauseLeft, client.bottom - kBigButtonRise);
  PlaceAt(item(kStop), client.left + kStopLeft, client.bottom - kBigButtonRise);
  const RECT seek = ChildRect(dialog, item(kSeekBar));
  const int height = client.bottom - client.top;
  MoveWindow(item(kSeekBar), kSeekBarLeft, height - kSeekBarRise, client.right - kSeekBarWidthLess,
             seek.bottom - seek.top, TRUE);
}

void AnchorControls(ui::QS_CTuvoWndPosAdjuster& adjuster, HWND dialog, HWND preview) {
  adjuster.SetParent(dialog);
  for (int id : kLeftControls) adjuster.Add(GetDlgItem(dialog, id), ui::QS_CTuvoWndPosAdjuster::kLeftTop);
  for (int id : kRightControls) adjuster.Add(GetDlgItem(dialog, id), ui::QS_CTuvoWndPosAdjuster::kRightTop);
  // While the preview is hidden, every anchored top moves up by the preview's bottom.
  const RECT area = ChildRect(dialog, preview);
  adjuster.SetOffsets(0, area.bottom, 0, 0);
  adjuster.EnableOffsets(false);
}

void FollowSizeDelta(HWND dialog, HWND preview, int dx, int dy, bool controlsFollow) {
  MoveBy(dialog, GetDlgItem(dialog, kPreviewPlaceholder), 0, 0, dx, dy);
  MoveBy(dialog, GetDlgItem(dialog, kSeekBar), 0, 0, dx, 0);
  MoveBy(dialog, preview, 0, 0, dx, dy);
  if (!controlsFollow) return;
  for (int id : kLeftControlsByResize) MoveBy(dialog, GetDlgItem(dialog, id), 0, dy, 0, 0);
  for (int id : kRightControlsByResize) MoveBy(dialog, GetDlgItem(dialog, id), dx, dy, 0, 0);
}

}  // namespace halvik::control::toolbar
