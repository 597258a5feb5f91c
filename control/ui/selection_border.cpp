#include "control/ui/selection_border.h"

namespace halvik::ui {

void PaintSelectionBorder(HDC dc, const RECT& client, COLORREF fill) {
  // The context's own brush: no brush object to create or free.
  const auto brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
  const COLORREF previous = SetDCBrushColor(dc, fill);
  FillRect(dc, &client, brush);
  SetDCBrushColor(dc, kSelectionRed);
  RECT ring = client;
  for (int i = 0; i < kSelectionBorder; ++i) {
    InflateRect(&ring, -1, -1);
    if (ring.right <= ring.left || ring.bottom <= ring.top) break;
    FrameRect(dc, &ring, brush);
  }
  SetDCBrushColor(dc, previous);
}

}  // namespace halvik::ui
