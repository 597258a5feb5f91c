// A picture of the toolkit: a host dialog with skinned buttons in their states, a group,
// the skinned slider, the label and a list, saved as skin_gallery.png in the screenshot
// folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "control/skin/group_button.h"
#include "control/skin/list_ctrl.h"
#include "control/skin/slider.h"
#include "control/skin/tests/recording_dialog.h"
#include "control/skin/tests/skin_test_util.h"
#include "control/skin/var_label.h"
#include "tests/support/screenshot.h"

namespace halvik::ui {
namespace {

// A face: a filled rounded panel with a caption.
HBITMAP Face(COLORREF fill, COLORREF edge, const char* caption, int width = 60, int height = 24) {
  HBITMAP bitmap = test::SolidBitmap(RGB(32, 36, 44), width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  // The objects selected before are kept and put back at the end, because GDI objects should not
  // be deleted while a device context still uses them. The finished bitmap is passed to the
  // caller.
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  RoundRect(dc, 0, 0, width, height, 8, 8);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT area{0, 0, width, height};
  // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as
  // itself instead of underlining the next letter.
  DrawTextA(dc, caption, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

TEST(Gallery, ToolkitControlsInOneDialog) {
  test::RecordingDialog host;
  ASSERT_TRUE(host.Create(nullptr));
  SetWindowPos(host.Hwnd(), HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(host.Hwnd());

  const COLORREF blue = RGB(40, 90, 170), edge = RGB(120, 170, 230);
  QS_CBmpButton plain;
  ASSERT_TRUE(plain.Attach(host.Item(1001)));
  // The faces are in the order normal, checked, pressed, focused, disabled, hover; a null entry
  // leaves that face out.
  plain.SetFaceBitmaps({Face(blue, edge, "Stop"), nullptr, Face(RGB(20, 50, 110), edge, "Stop"), nullptr,
                        Face(RGB(90, 90, 90), RGB(130, 130, 130), "Stop"), Face(RGB(70, 130, 220), edge, "Stop")});
  QS_CBmpToggleButton toggle;
  ASSERT_TRUE(toggle.Attach(host.Item(1002)));
  toggle.SetToggleFaceBitmaps({Face(RGB(30, 140, 70), edge, "Play")}, {Face(RGB(200, 120, 30), edge, "Pause")});
  // Checking the button selects the second set, so the picture shows "Pause" rather than "Play".
  SendMessageA(toggle.Hwnd(), BM_SETCHECK, BST_CHECKED, 0);
  QS_CBmpButton disabled;
  ASSERT_TRUE(disabled.Attach(host.Item(1003)));
  disabled.SetFaceBitmaps({Face(blue, edge, "Wizard"), nullptr, nullptr, nullptr,
                           Face(RGB(90, 90, 90), RGB(130, 130, 130), "Wizard"), nullptr});
  EnableWindow(disabled.Hwnd(), FALSE);

  QS_CGroupButton choices[3];
  QS_CGroupCtrl group;
  const char* names[3] = {"10 fps", "24 fps", "30 fps"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(choices[i].Attach(host.Item(1010 + i)));
    // Just the first two faces are given, normal and selected. Selecting index 1 below therefore
    // shows "24 fps" in red and the other two in grey.
    choices[i].SetFaceBitmaps({Face(RGB(60, 64, 76), edge, names[i]), Face(RGB(190, 60, 60), RGB(240, 160, 160), names[i])});
    group.Add(&choices[i]);
  }
  group.Select(1);

  QS_CSliderCtrlWithCustomDraw seek;
  ASSERT_TRUE(seek.Attach(host.Item(1021)));
  // The channel pieces and the thumb are all 11 pixels high. The fill margins take 4 at the top
  // and 5 at the bottom, which leaves 11 - 4 - 5 = 2 pixels, the height of the fill bitmap.
  seek.SetSkinBitmaps(test::SolidBitmap(RGB(90, 100, 120), 3, 11), test::SolidBitmap(RGB(90, 100, 120), 3, 11),
                      test::SolidBitmap(RGB(50, 56, 70), 4, 11), Face(RGB(230, 230, 240), RGB(255, 255, 255), "", 8, 11),
                      test::SolidBitmap(RGB(46, 212, 8), 2, 2));
  seek.EnableFill(true);
  // TBM_SETRANGE packs both limits into 16-bit halves of one parameter, and 10000 fits. Position
  // 3500 then puts the thumb 35 percent along, with the fill reaching up to it.
  SendMessageA(seek.Hwnd(), TBM_SETRANGE, TRUE, MAKELPARAM(0, 10000));
  SendMessageA(seek.Hwnd(), TBM_SETPOS, TRUE, 3500);

  QS_CVarLabel label;
  ASSERT_TRUE(label.Attach(host.Item(1030)));
  label.SetBackColor(RGB(0, 0, 0));
  label.SetTextColor(RGB(46, 212, 8));
  SetWindowTextA(label.Hwnd(), "ON AIR 00:01:10");

  QS_ListCtrlWithData2 list;
  ASSERT_TRUE(list.Attach(host.Item(1040)));
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = 150;
  column.pszText = const_cast<char*>("Profile");
  SendMessageA(list.Hwnd(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  // Passing the current row count as the index appends each row, so the list keeps the order
  // written here.
  for (const char* row : {"Desktop 640x480", "Region 320x240", "Movie 30 fps"}) list.InsertRow(list.RowCount(), row, 0);

  test::PumpFor(300);
  // Repaints the dialog and all its children before the call returns, so the picture does not
  // depend on which paint messages have been handled so far.
  RedrawWindow(host.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  test::PumpFor(200);
  // Saved only when ctest names the screenshot folder.
  if (getenv("HALVIK_SCREENSHOTS")) {
    // An empty result means that no picture was saved, and that fails the test.
    EXPECT_FALSE(halvik::test::SaveScreenshot("skin_gallery", host.Hwnd()).empty());
  }
}

}  // namespace
}  // namespace halvik::ui
