// The list view additions (select all, deleting selected rows, the rows' data freed or
// detached, colour hooks) and the label's own colours, in a toolkit dialog.
#include "control/skin/list_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "control/skin/tests/recording_dialog.h"
#include "control/skin/tests/skin_test_util.h"
#include "control/skin/var_label.h"

namespace halvik::ui {
namespace {

using test::PumpUntil;

// Runs the list and label classes on real controls of a RecordingDialog and judges them by return
// values, released data and pixels on screen. Each list test starts with three rows carrying 11,
// 22 and 33, and the callback set in SetUp appends whatever the list releases to released_.
// Keyboard tests set the focus before sending a key and then pump messages, because injected input
// is handled only while the loop runs.
class ColouredList : public QS_ListCtrlWithData2 {
 protected:
  bool RowColors(int row, COLORREF& text, COLORREF& back) override {
    if (row != 1) return false;
    text = RGB(255, 255, 255);
    back = RGB(255, 0, 0);
    return true;
  }
};

class ListTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Create(nullptr));
    // The window must be on top and in the foreground: injected keys go to the foreground window,
    // and the pixel checks read what is really shown.
    SetWindowPos(host_.Hwnd(), HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(host_.Hwnd());
    ASSERT_TRUE(list_.Attach(host_.Item(1040)));
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 120;
    // The structure's text pointer is not const because it also serves for reading; inserting a
    // column does not write through it.
    column.pszText = const_cast<char*>("Name");
    SendMessageA(list_.Hwnd(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    list_.SetDataRelease([this](LPARAM data) { released_.push_back(data); });
    list_.InsertRow(0, "first", 11);
    list_.InsertRow(1, "second", 22);
    list_.InsertRow(2, "third", 33);
  }
  // The mask limits the change to the selected bit, so a row's focus state stays as it is and
  // repeated calls add rows to the selection.
  void Select(int row) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageA(list_.Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }

  test::RecordingDialog host_;
  ColouredList list_;
  std::vector<LPARAM> released_;
};

TEST_F(ListTest, DeletingSelectedRowsReleasesTheirDataAndDetachedDataStays) {
  Select(0);
  Select(2);
  EXPECT_EQ(list_.SelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(list_.DeleteSelectedRows(), 2);
  EXPECT_EQ(list_.RowCount(), 1);
  // The order shows that rows go from the highest index down: row 2 releases 33, then row 0
  // releases 11. Going up, deleting row 0 would shift "third" to index 1 before its turn.
  EXPECT_EQ(released_, (std::vector<LPARAM>{33, 11}));
  EXPECT_EQ(list_.RowData(0), 22);
  // Detaching hands the value back and leaves the row in place, so emptying the list below adds
  // nothing to the two releases already recorded.
  EXPECT_EQ(list_.DetachRowData(0), 22);
  SendMessageA(list_.Hwnd(), LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(released_.size(), 2u) << "detached data is the owner's";

  list_.InsertRow(0, "last", 44);
  host_.EndDialog(0);  // the list goes with its dialog
  EXPECT_EQ(released_.back(), 44);
}

TEST_F(ListTest, CtrlASelectsEveryRow) {
  SetFocus(list_.Hwnd());
  test::KeyPress('A', true);
  EXPECT_TRUE(PumpUntil([&] { return list_.SelectedRows().size() == 3; }));
}

TEST_F(ListTest, EnterAndEscapeGoToTheLabelEditorNotToTheDialog) {
  // In a dialog these keys normally become IDCANCEL and IDOK, which is why both command counts
  // must stay at zero.
  for (WORD key : {static_cast<WORD>(VK_ESCAPE), static_cast<WORD>(VK_RETURN)}) {
    SCOPED_TRACE(key);
    // Label editing starts only when the list has the focus, and the editor held it during the
    // previous pass.
    SetFocus(list_.Hwnd());
    HWND editor = reinterpret_cast<HWND>(SendMessageA(list_.Hwnd(), LVM_EDITLABELA, 0, 0));
    ASSERT_TRUE(editor);
    // A key sent before the editor has the focus would reach the list instead.
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == editor; }));
    test::KeyPress(key);
    EXPECT_TRUE(PumpUntil([&] { return !SendMessageA(list_.Hwnd(), LVM_GETEDITCONTROL, 0, 0); })) << "the editor closed";
    EXPECT_EQ(host_.CommandCount(IDOK) + host_.CommandCount(IDCANCEL), 0) << "the dialog did not take the key";
  }
}

TEST_F(ListTest, TheColourHookPaintsItsRow) {
  RECT row{};
  // LVM_GETITEMRECT takes the wanted part of the item in the left field and then overwrites it
  // with the result.
  row.left = LVIR_LABEL;
  SendMessageA(list_.Hwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  EXPECT_TRUE(PumpUntil([&] { return test::PixelAt(list_.Hwnd(), row.right - 3, (row.top + row.bottom) / 2) == RGB(255, 0, 0); }));
  RECT other{};
  other.left = LVIR_LABEL;
  SendMessageA(list_.Hwnd(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&other));
  EXPECT_NE(test::PixelAt(list_.Hwnd(), other.right - 3, (other.top + other.bottom) / 2), RGB(255, 0, 0))
      << "other rows keep the standard look";
}

TEST(VarLabel, ItsBrushAndColoursAnswerItsColourMessage) {
  test::RecordingDialog host;
  ASSERT_TRUE(host.Create(nullptr));
  SetWindowPos(host.Hwnd(), HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  QS_CVarLabel label;
  ASSERT_TRUE(label.Attach(host.Item(1030)));
  label.SetBackColor(RGB(0, 0, 0));
  label.SetTextColor(RGB(0, 255, 0));
  RECT client{};
  GetClientRect(label.Hwnd(), &client);
  EXPECT_TRUE(PumpUntil([&] { return test::PixelAt(label.Hwnd(), client.right - 2, client.bottom - 2) == RGB(0, 0, 0); }));

  label.SetClickThrough(true);
  // HTTRANSPARENT makes Windows look for another window of the same thread under the label.
  EXPECT_EQ(SendMessageA(label.Hwnd(), WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  label.SetClickThrough(false);
  label.SetLink(true);
  EXPECT_EQ(SendMessageA(label.Hwnd(), WM_NCHITTEST, 0, 0), HTCLIENT) << "a link takes clicks";

  label.SetBlink(QS_CVarLabel::Blink::kBackground);
  // While blinking, the background shows the text colour every other 500 ms tick.
  EXPECT_TRUE(PumpUntil([&] { return test::PixelAt(label.Hwnd(), client.right - 2, client.bottom - 2) == RGB(0, 255, 0); }));
  // Black has to return after the text colour, so a label that changed once and stayed there
  // fails. The default wait of 5000 ms spans about ten ticks.
  EXPECT_TRUE(PumpUntil([&] { return test::PixelAt(label.Hwnd(), client.right - 2, client.bottom - 2) == RGB(0, 0, 0); }));
}

}  // namespace
}  // namespace halvik::ui
