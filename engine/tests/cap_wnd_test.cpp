// The grabber and the preview drawing on real windows of Wine's virtual desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/tests/win_fixtures.h"
#include "engine/win/cap_wnd.h"
#include "engine/win/gdi_owners.h"

namespace halvik::engine {
namespace {

using test::FillSolid;
using test::PaintedWindow;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Blue, green, red of the pixel at (x, y) counted from the top of a bottom-up frame.
std::vector<int> Pixel(const PackedFrame& frame, int x, int yFromTop) {
  const DibHeader h = frame.Header();
  const int bytes = h.bitCount / 8;
  const std::uint8_t* p = frame.Bits() + RowLength(h.width, h.bitCount) * (h.height - 1 - yFromTop) + x * bytes;
  return {p[0], p[1], p[2]};
}
const std::vector<int> kBlackPx{0, 0, 0}, kRedPx{0, 0, 255}, kBluePx{255, 0, 0};

// A frameless 400 x 300 window: left half red, right half blue.
class TwoColourWindow : public ::testing::Test {
 protected:
  static constexpr int kX = 100, kY = 120, kW = 400, kH = 300;
  PaintedWindow window_{WS_POPUP, kX, kY, kW, kH, [](HDC dc, const RECT& c) {
                          FillSolid(dc, RECT{c.left, c.top, c.right / 2, c.bottom}, kRed);
                          FillSolid(dc, RECT{c.right / 2, c.top, c.right, c.bottom}, kBlue);
                        }};
};

// Checks a 320 x 180 grab of the 4:3 window: 240 x 180 centred, bars 40 wide.
void ExpectLetterboxedTwoColours(const PackedFrame& frame24) {
  ASSERT_FALSE(frame24.Empty());
  EXPECT_EQ(frame24.Header().width, 320);
  EXPECT_EQ(frame24.Header().height, 180);
  for (int y : {0, 90, 179}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(Pixel(frame24, 0, y), kBlackPx);
    EXPECT_EQ(Pixel(frame24, 39, y), kBlackPx);
    EXPECT_EQ(Pixel(frame24, 41, y), kRedPx);
    EXPECT_EQ(Pixel(frame24, 158, y), kRedPx);
    EXPECT_EQ(Pixel(frame24, 162, y), kBluePx);
    EXPECT_EQ(Pixel(frame24, 278, y), kBluePx);
    EXPECT_EQ(Pixel(frame24, 281, y), kBlackPx);
    EXPECT_EQ(Pixel(frame24, 319, y), kBlackPx);
  }
}

TEST_F(TwoColourWindow, WindowGrabKeepsAspectWithBlackBars) {
  CCapWnd grabber;
  grabber.SetTarget(window_.Get(), nullptr);
  PackedFrame frame = grabber.Grab(320, 180);
  ASSERT_FALSE(frame.Empty());
  EXPECT_EQ(frame.Header().bitCount, 32) << "Xvfb at depth 24 is a 32-bit display";
  ExpectLetterboxedTwoColours(To24Bits(std::move(frame)));

  // Same shape: the whole frame is covered.
  PackedFrame full = To24Bits(grabber.Grab(320, 240));
  ASSERT_FALSE(full.Empty());
  EXPECT_EQ(Pixel(full, 0, 0), kRedPx);
  EXPECT_EQ(Pixel(full, 319, 239), kBluePx);
}

// The capture thread grabs every frame into the block of the one before, and the grabber
// keeps its bitmap: what the last grab left there must not show through the next's bars.
TEST_F(TwoColourWindow, AGrabIntoAnEarlierFrameHasFreshBars) {
  CCapWnd grabber;
  const RECT wide{0, 0, 320, 180};  // 16:9, no bars: red and blue where bars go next
  grabber.SetTarget(window_.Get(), &wide);
  PackedFrame first = grabber.Grab(320, 180);
  ASSERT_FALSE(first.Empty());
  const std::uint8_t* block = first.Data();
  grabber.SetTarget(window_.Get(), nullptr);
  PackedFrame again = grabber.Grab(320, 180, std::move(first));
  EXPECT_EQ(again.Data(), block) << "the block of the same size is used again";
  ExpectLetterboxedTwoColours(To24Bits(std::move(again)));
}

TEST_F(TwoColourWindow, DesktopAreaGrabSeesTheSameWindow) {
  CCapWnd grabber;
  const RECT onDesktop{kX, kY, kX + kW, kY + kH};
  grabber.SetTarget(GetDesktopWindow(), &onDesktop);
  ExpectLetterboxedTwoColours(To24Bits(grabber.Grab(320, 180)));

  // A window area picks out part of it: the right half alone is blue edge to edge.
  const RECT rightHalf{kW / 2, 0, kW, kH};
  grabber.SetTarget(window_.Get(), &rightHalf);
  PackedFrame half = To24Bits(grabber.Grab(200, 300));
  ASSERT_FALSE(half.Empty());
  EXPECT_EQ(Pixel(half, 0, 0), kBluePx);
  EXPECT_EQ(Pixel(half, 199, 299), kBluePx);
}

TEST(CapWnd, EmptyAreaGrabsTheWholeWindowFrameIncluded) {
  PaintedWindow framed(WS_OVERLAPPEDWINDOW, 50, 60, 360, 270, [](HDC dc, const RECT& c) { FillSolid(dc, c, kGreen); });
  RECT outer;
  ASSERT_TRUE(GetWindowRect(framed.Get(), &outer));
  const RECT whole{0, 0, outer.right - outer.left, outer.bottom - outer.top};

  CCapWnd grabber;
  grabber.SetTarget(framed.Get(), &whole);
  const PackedFrame expected = grabber.Grab(180, 135);
  ASSERT_FALSE(expected.Empty());
  for (const RECT& empty : {RECT{0, 0, 0, 0}, RECT{300, 0, 100, 200}, RECT{0, 50, 100, 50}}) {
    grabber.SetTarget(framed.Get(), &empty);
    const PackedFrame got = grabber.Grab(180, 135);
    ASSERT_EQ(got.Size(), expected.Size());
    EXPECT_EQ(0, std::memcmp(got.Data(), expected.Data(), got.Size()));
  }
  // The frame's top rows are the title bar, not the green client area.
  const PackedFrame frame24 = To24Bits(grabber.Grab(180, 135));
  EXPECT_NE(Pixel(frame24, 90, 1), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(Pixel(frame24, 90, 100), (std::vector<int>{0, 255, 0}));
}

TEST(CapWnd, DestroyedOrMissingTargetGivesNoFrame) {
  CCapWnd grabber;
  EXPECT_TRUE(grabber.Grab(64, 48).Empty()) << "no target";
  {
    PaintedWindow gone(WS_POPUP, 0, 0, 64, 48, nullptr);
    grabber.SetTarget(gone.Get(), nullptr);
    EXPECT_FALSE(grabber.Grab(64, 48).Empty());
    EXPECT_TRUE(grabber.Grab(0, 48).Empty());
    EXPECT_TRUE(grabber.Grab(64, -1).Empty());
  }
  halvik::test::TraceRecorder trace;
  EXPECT_TRUE(grabber.Grab(64, 48).Empty());
  EXPECT_TRUE(trace.Lines().empty()) << "a vanished window is not an error";
  EXPECT_FALSE(DrawFrame(PackedFrame::Blank(24, 4, 4), grabber.Target()));
}

TEST(CapWnd, DrawFitsTheFrameAndFillsTheBandsBlack) {
  // Client area 400 x 200, painted white so that untouched pixels show.
  PaintedWindow preview(WS_POPUP, 600, 500, 400, 200, [](HDC dc, const RECT& c) { FillSolid(dc, c, RGB(255, 255, 255)); });
  PackedFrame green = PackedFrame::Blank(24, 320, 240);
  for (std::uint64_t i = 0; i < green.ImageSize(); i += 3) green.Bits()[i + 1] = 255;

  ASSERT_TRUE(DrawFrame(green, preview.Get()));
  HDC dc = GetDC(preview.Get());
  struct Probe {
    int x;
    COLORREF colour;
  } probes[] = {{0, RGB(0, 0, 0)},   {66, RGB(0, 0, 0)},  {68, kGreen},
                {331, kGreen},       {334, RGB(0, 0, 0)}, {399, RGB(0, 0, 0)}};
  for (const Probe& p : probes)
    for (int y : {0, 100, 199}) EXPECT_EQ(GetPixel(dc, p.x, y), p.colour) << p.x << "," << y;
  ReleaseDC(preview.Get(), dc);

  EXPECT_FALSE(DrawFrame(PackedFrame(), preview.Get()));
  EXPECT_FALSE(DrawFrame(green, nullptr));
}

TEST(CapWnd, SixteenBitBitmapBecomesAFiveSixFivePackedFrame) {
  // A 5-6-5 DIB section stands in for the bitmap of a 16-bit display.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
  void* bits = nullptr;
  GdiBitmap section(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_TRUE(section);
  const std::uint16_t pixels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};  // bottom row first
  std::memcpy(bits, pixels, sizeof pixels);
  GdiFlush();

  PackedFrame frame = BitmapToPackedFrame(section.Get());
  ASSERT_FALSE(frame.Empty());
  EXPECT_EQ(frame.Header().bitCount, 16);
  EXPECT_EQ(frame.Header().compression, 0u);
  EXPECT_EQ(frame.Bits() - frame.Data(), 40) << "no masks inside the packed frame";
  PackedFrame frame24 = To24Bits(std::move(frame));
  ASSERT_FALSE(frame24.Empty());
  EXPECT_EQ(Pixel(frame24, 0, 1), kRedPx);
  EXPECT_EQ(Pixel(frame24, 1, 1), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(Pixel(frame24, 0, 0), kBluePx);
  EXPECT_EQ(Pixel(frame24, 1, 0), (std::vector<int>{255, 255, 255}));
  EXPECT_TRUE(BitmapToPackedFrame(nullptr).Empty());
}

// The process's GDI handle table is filled until only a few hundred objects are left:
// a grab or draw that kept a context, a bitmap or a selected object would use them up
// within a few hundred frames and then fail.
TEST(CapWnd, GdiObjectsAreAllReleased) {
  PaintedWindow window(WS_POPUP, 0, 0, 64, 48, [](HDC dc, const RECT& c) { FillSolid(dc, c, kRed); });
  CCapWnd grabber;
  grabber.SetTarget(window.Get(), nullptr);
  ASSERT_FALSE(To24Bits(grabber.Grab(8, 6)).Empty());

  std::vector<HBITMAP> filler;
  {
    WindowDc screen(nullptr, false);
    for (HBITMAP b; filler.size() < 200000 && (b = CreateCompatibleBitmap(screen.Get(), 1, 1));) filler.push_back(b);
  }
  constexpr size_t kLeftFree = 300;
  ASSERT_GT(filler.size(), kLeftFree);
  for (size_t i = 0; i < kLeftFree; ++i) {
    DeleteObject(filler.back());
    filler.pop_back();
  }
  int failures = 0;
  for (int i = 0; i < 1000; ++i) {
    PackedFrame frame = To24Bits(grabber.Grab(8, 6));
    if (frame.Empty() || !DrawFrame(frame, window.Get())) ++failures;
  }
  for (HBITMAP b : filler) DeleteObject(b);
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace halvik::engine
