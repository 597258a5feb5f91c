// Plays each delivered quality clip in an animation common control inside a window, as
// the quality page of the setup wizard does, and reads the control's pixels back from the
// screen: they must be frames of the clip, right way up, and the control must move on from
// one frame to another. Two of the frames seen are saved side by side in the working
// folder ("clip_frames_<quality>.bmp") for a person to look at, and the frames the control
// showed in one second are printed.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "clip_scene.h"
#include "common/win/owners.h"
#include "file_io.h"
#include "picture.h"
#include "tests/support/test_support.h"

namespace {

using halvik::UniqueResource;
using halvik::UniqueWindow;
using media::Rgb;

struct MemoryDcTraits {
  using Raw = HDC;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw dc) { return dc != nullptr; }
  static void Close(Raw dc) { DeleteDC(dc); }
};
struct GdiObjectTraits {
  using Raw = HGDIOBJ;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw object) { return object != nullptr; }
  static void Close(Raw object) { DeleteObject(object); }
};

// A window's device context, released with the window it came from.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC and puts the old one back.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, old_); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

using Frame = std::vector<Rgb>;  // top-down, kClipWidth x kClipHeight

// What the control shows, as read back from the screen.
Frame CaptureControl(HWND control) {
  const int w = media::kClipWidth, h = media::kClipHeight;
  WindowDc screen(control);
  UniqueResource<MemoryDcTraits> memory(CreateCompatibleDC(screen.Get()));
  UniqueResource<GdiObjectTraits> bitmap(CreateCompatibleBitmap(screen.Get(), w, h));
  if (!memory || !bitmap) return {};
  {
    Selection selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, w, h, screen.Get(), 0, 0, SRCCOPY);
  }
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
  if (GetDIBits(memory.Get(), static_cast<HBITMAP>(bitmap.Get()), 0, h, bgra.data(), &info, DIB_RGB_COLORS) != h) return {};
  Frame frame(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = {bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]};
  return frame;
}

// Frame `index` of the clip as the screen should show it.
Frame ExpectedFrame(int fps, int index) {
  const auto indices = media::DrawClipFrame(fps, index);  // bottom-up
  const auto& palette = media::ClipPalette();
  Frame frame(indices.size());
  for (int y = 0; y < media::kClipHeight; ++y)
    for (int x = 0; x < media::kClipWidth; ++x) {
      const auto& c = palette[indices[static_cast<std::size_t>(media::kClipHeight - 1 - y) * media::kClipWidth + x]];
      frame[static_cast<std::size_t>(y) * media::kClipWidth + x] = {c.red, c.green, c.blue};
    }
  return frame;
}

bool Same(const Frame& a, const Frame& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i].red - b[i].red) > 8 || std::abs(a[i].green - b[i].green) > 8 || std::abs(a[i].blue - b[i].blue) > 8)
      return false;
  return true;
}

// Index of the clip frame the capture shows, or -1.
int WhichFrame(const Frame& capture, const std::vector<Frame>& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (Same(capture, frames[i])) return static_cast<int>(i);
  return -1;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Captures until the control shows a clip frame other than `not`; -1 if it never does.
int WaitForFrame(HWND control, const std::vector<Frame>& frames, int notIndex, Frame& seen) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 10000) {
    PumpMessages();
    seen = CaptureControl(control);
    const int index = WhichFrame(seen, frames);
    if (index >= 0 && index != notIndex) return index;
    Sleep(5);
  }
  return -1;
}

void SaveSideBySide(const Frame& a, const Frame& b, const std::string& path) {
  const int w = media::kClipWidth, h = media::kClipHeight, gap = 8;
  media::RgbPicture picture(2 * w + gap, h);
  for (Rgb& p : picture.pixels) p = {255, 255, 255};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      picture.At(x, y) = a[static_cast<std::size_t>(y) * w + x];
      picture.At(w + gap + x, y) = b[static_cast<std::size_t>(y) * w + x];
    }
  media::WriteWholeFile(path, media::EncodeBmp24(picture));
}

struct Quality {
  const char* file;
  int fps;
  const char* tag;
};

class ClipPlay : public testing::TestWithParam<Quality> {};

TEST_P(ClipPlay, AnimationControlShowsTheClipMoving) {
  const Quality q = GetParam();
  const std::string path = halvik::test::SiblingPath(q.file);
  ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;

  std::vector<Frame> frames;
  for (int i = 0; i < static_cast<int>(std::lround(q.fps * media::kClipSeconds)); ++i) frames.push_back(ExpectedFrame(q.fps, i));

  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_ANIMATE_CLASS};
  ASSERT_TRUE(InitCommonControlsEx(&icc));
  UniqueWindow host(CreateWindowExW(0, L"STATIC", L"quality clip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 360, 280,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(host);
  HWND control = CreateWindowExW(0, ANIMATE_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 300, 206, host.Get(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(control, nullptr);

  // As the wizard page does: open the file with the module's instance, play all frames for ever.
  ASSERT_TRUE(SendMessageA(control, ACM_OPENA, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
                           reinterpret_cast<LPARAM>(path.c_str())));
  RECT rc;
  GetClientRect(control, &rc);
  EXPECT_EQ(rc.right - rc.left, media::kClipWidth);
  EXPECT_EQ(rc.bottom - rc.top, media::kClipHeight);
  ASSERT_TRUE(SendMessageA(control, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF)));

  Frame first, second;
  const int a = WaitForFrame(control, frames, -1, first);
  ASSERT_GE(a, 0) << "the control never showed a frame of the clip";
  const int b = WaitForFrame(control, frames, a, second);
  ASSERT_GE(b, 0) << "the control stayed on frame " << a;
  SaveSideBySide(first, second, std::string("clip_frames_") + q.tag + ".bmp");

  // A figure, not a check: how many different frames the control showed in one second.
  std::set<int> shown;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 1000) {
    PumpMessages();
    if (const int index = WhichFrame(CaptureControl(control), frames); index >= 0) shown.insert(index);
    Sleep(2);
  }
  std::printf("%s: frames %d then %d; %zu different frames seen in 1 s (clip rate %d fps)\n", q.file, a, b,
              shown.size(), q.fps);

  SendMessageA(control, ACM_STOP, 0, 0);
  SendMessageA(control, ACM_OPENA, 0, 0);  // closes the clip
}

INSTANTIATE_TEST_SUITE_P(Qualities, ClipPlay,
                         testing::Values(Quality{"mipo_QT_Low.avi", 10, "Low"}, Quality{"mipo_QT_Normal.avi", 24, "Normal"},
                                         Quality{"mipo_QT_High.avi", 30, "High"}),
                         [](const testing::TestParamInfo<Quality>& param) { return std::string(param.param.tag); });

}  // namespace
