// Where the playback toolbar's controls go: the preview inside the skin's frame, the
// buttons and the seek bar along the bottom band, the anchors that move them up while the
// preview is hidden, and the moves that follow a resize. The pixel offsets are the
// skin's; everything else the toolbar window decides.
#pragma once

#include <windows.h>

#include "control/skin/layout.h"
#include "control/ui/toolbar_painter.h"

namespace halvik::control::toolbar {

// `child`'s window rectangle in `parent`'s client coordinates.
RECT ChildRect(HWND parent, HWND child);

// The first layout, for the dialog's client size: the preview window and its placeholder
// inside the frame pieces of `painter`, the buttons and the seek bar over the bottom band.
void LayOutControls(HWND dialog, HWND preview, const CToolbarPainter& painter);

// Anchors the controls of the bottom band to the left or right edge, and prepares the
// offset by which they move up while the preview is hidden (disabled at first).
void AnchorControls(ui::QS_CTuvoWndPosAdjuster& adjuster, HWND dialog, HWND preview);

// Follows a resize by (dx, dy): the preview and its placeholder grow by both, the seek bar
// by dx; when `controlsFollow`, the controls of the bottom band move down by dy, those
// on the right also right by dx.
void FollowSizeDelta(HWND dialog, HWND preview, int dx, int dy, bool controlsFollow);

}  // namespace halvik::control::toolbar
