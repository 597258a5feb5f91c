// The camera's platform-free units: placing frames into samples, the slot rules and the
// no-signal tile's geometry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "camera/core/buffer_list.h"
#include "camera/core/frame_copy.h"

namespace halvik::camera {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A frame whose every pixel tells where it came from: blue = column, green = row (memory
// order), red = a tag. Rows padded to four bytes as a sender sends them.
Bytes Frame(int width, int height, std::uint8_t tag = 7) {
  // Rounds the row up to a multiple of four bytes: 13 pixels are 39 bytes, padded to 40.
  const int stride = (width * 3 + 3) / 4 * 4;
  // Padding bytes keep 0xEE, a value that no column, row or tag in these tests has, so padding
  // taken for picture shows up in a comparison.
  Bytes pixels(static_cast<size_t>(stride) * height, 0xEE);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[static_cast<size_t>(y) * stride + x * 3];
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = tag;
    }
  return pixels;
}

struct Pixel {
  std::uint8_t b, g, r;
  // EXPECT_EQ needs this to compare whole pixels, all three channels at once.
  bool operator==(const Pixel&) const = default;
};
// Steps by width * 3 without padding, so it fits only samples whose width is a multiple of four,
// as those in these tests are. It does not check its bounds.
Pixel At(const Bytes& sample, int width, int x, int y) {
  const std::uint8_t* p = &sample[(static_cast<size_t>(y) * width + x) * 3];
  return {p[0], p[1], p[2]};
}
// Found by GoogleTest when a comparison fails. Without the int casts the bytes would print as
// characters.
std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << int(p.b) << "," << int(p.g) << "," << int(p.r) << ")";
}

// Both sides are 24-bit. The destination size comes before the frame and the source size after it;
// the result is 1 when the copy was accepted and 0 when refused.
int Copy(Bytes& sample, int wd, int hd, const Bytes& frame, int ws, int hs) {
  return CopyVideoBuf(sample.data(), sample.size(), wd, hd, 24, frame.data(), frame.size(), ws, hs, 24);
}

TEST(CopyVideoBuf, SmallerFrameSitsInTheMiddleOfBlack) {
  const Bytes frame = Frame(32, 24);
  // The 0x55 fill shows that the black border is really written and not just left over from a
  // zeroed buffer.
  Bytes sample(64 * 48 * 3, 0x55);
  ASSERT_EQ(Copy(sample, 64, 48, frame, 32, 24), 1);
  // The margins are (64 - 32) / 2 = 16 columns and (48 - 24) / 2 = 12 rows, so the picture covers
  // columns 16 to 47 and rows 12 to 35. The black probes lie one pixel outside each of its four
  // sides.
  EXPECT_EQ(At(sample, 64, 15, 20), (Pixel{0, 0, 0}));
  EXPECT_EQ(At(sample, 64, 16, 11), (Pixel{0, 0, 0}));
  EXPECT_EQ(At(sample, 64, 16, 12), (Pixel{0, 0, 7}));   // frame's first pixel at column 16, row 12
  EXPECT_EQ(At(sample, 64, 47, 35), (Pixel{31, 23, 7}));  // and its last
  EXPECT_EQ(At(sample, 64, 48, 35), (Pixel{0, 0, 0}));
  EXPECT_EQ(At(sample, 64, 47, 36), (Pixel{0, 0, 0}));
}

TEST(CopyVideoBuf, LargerFrameIsCutToItsMiddle) {
  const Bytes frame = Frame(64, 48);
  Bytes sample(32 * 24 * 3, 0x55);
  ASSERT_EQ(Copy(sample, 32, 24, frame, 64, 48), 1);
  // The cut starts at column (64 - 32) / 2 = 16 and row (48 - 24) / 2 = 12, so sample pixel (0, 0)
  // shows source pixel (16, 12).
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(At(sample, 32, x, y), (Pixel{uint8_t(x + 16), uint8_t(y + 12), 7}));
}

TEST(CopyVideoBuf, OddDifferencesPutTheExtraOnTheFarSide) {
  {
    // One column and one row wider: offsets truncate to 0, source column 0 and row 0 used.
    const Bytes frame = Frame(17, 9);
    Bytes sample(16 * 8 * 3, 0x55);
    ASSERT_EQ(Copy(sample, 16, 8, frame, 17, 9), 1);
    EXPECT_EQ(At(sample, 16, 0, 0), (Pixel{0, 0, 7}));
    // Source column 16 and row 8 are the ones dropped. The source rows are 52 bytes and the sample
    // rows 48, so a mixed-up stride would shift this pixel.
    EXPECT_EQ(At(sample, 16, 15, 7), (Pixel{15, 7, 7}));
  }
  {
    // Smaller by three: offset 1, the extra black column and row after the picture.
    const Bytes frame = Frame(13, 5);
    Bytes sample(16 * 8 * 3, 0x55);
    ASSERT_EQ(Copy(sample, 16, 8, frame, 13, 5), 1);
    EXPECT_EQ(At(sample, 16, 1, 1), (Pixel{0, 0, 7}));
    // The offset is (16 - 13) / 2 = 1, and likewise (8 - 5) / 2 = 1, so the last source pixel (12,
    // 4) lands at (13, 5).
    EXPECT_EQ(At(sample, 16, 13, 5), (Pixel{12, 4, 7}));
    EXPECT_EQ(At(sample, 16, 14, 5), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(sample, 16, 0, 1), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(sample, 16, 13, 6), (Pixel{0, 0, 0}));
  }
}

TEST(CopyVideoBuf, EqualSizesCopyBytesAsTheyCame) {
  const Bytes frame = Frame(16, 8);
  Bytes sample(frame.size() + 10, 0x55);
  ASSERT_EQ(Copy(sample, 16, 8, frame, 16, 8), 1);
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), sample.begin()));
  EXPECT_EQ(sample.back(), 0x55);  // bytes beyond the frame keep their content

  // At equal sizes the copy counts bytes and not whole rows: 100 bytes are two rows of 48 and four
  // bytes of the third, and all of them arrive.
  Bytes shortFrame(frame.begin(), frame.begin() + 100);
  Bytes sample2(frame.size(), 0x55);
  ASSERT_EQ(Copy(sample2, 16, 8, shortFrame, 16, 8), 1);
  EXPECT_EQ(sample2[99], frame[99]);
  EXPECT_EQ(sample2[100], 0x55);

  // At equal sizes a sample even one byte too short is refused, while a short source is accepted.
  Bytes tooSmall(frame.size() - 1);
  EXPECT_EQ(Copy(tooSmall, 16, 8, frame, 16, 8), 0);
}

TEST(CopyVideoBuf, RefusesWhatItCannotPlace) {
  const Bytes frame = Frame(16, 8);
  Bytes sample(16 * 8 * 3);
  // The sample must be 24-bit, and so must the source; each is set to 32 in turn while the rest
  // stays valid.
  EXPECT_EQ(CopyVideoBuf(sample.data(), sample.size(), 16, 8, 32, frame.data(), frame.size(), 16, 8, 24), 0);
  EXPECT_EQ(CopyVideoBuf(sample.data(), sample.size(), 16, 8, 24, frame.data(), frame.size(), 16, 8, 32), 0);
  EXPECT_EQ(CopyVideoBuf(nullptr, 0, 16, 8, 24, frame.data(), frame.size(), 16, 8, 24), 0);
  EXPECT_EQ(CopyVideoBuf(sample.data(), sample.size(), 16, 8, 24, nullptr, 0, 16, 8, 24), 0);
  EXPECT_EQ(Copy(sample, 16, 8, frame, -16, 8), 0);  // sizes announced by another process
  EXPECT_EQ(Copy(sample, 16, 8, frame, 16, 0), 0);
}

// A source shorter than its announced size and a sample shorter than its picture:
// only the rows both hold are copied (the sanitizers catch any overrun).
TEST(CopyVideoBuf, ShortBuffersAreNeverOverrun) {
  const Bytes full = Frame(64, 48);
  // Ten whole rows of 192 bytes and five bytes more. The cut to the middle starts at row 12, so
  // none of the rows it wants are there, yet the copy still returns 1 and leaves the sample as it
  // was.
  const Bytes shortFrame(full.begin(), full.begin() + 64 * 3 * 10 + 5);
  Bytes sample(32 * 24 * 3, 0x55);
  ASSERT_EQ(Copy(sample, 32, 24, shortFrame, 64, 48), 1);
  EXPECT_EQ(At(sample, 32, 31, 23), (Pixel{0x55, 0x55, 0x55}));  // source row 35 never arrived

  // Room for five of the 24 rows. They are filled from the first one on, beginning with source
  // pixel (16, 12).
  Bytes shortSample(32 * 3 * 5);
  ASSERT_EQ(CopyVideoBuf(shortSample.data(), shortSample.size(), 32, 24, 24, full.data(), full.size(), 64, 48, 24),
            1);
  EXPECT_EQ(At(shortSample, 32, 0, 0), (Pixel{16, 12, 7}));

  Bytes big(64 * 48 * 3);
  // Lengths of 100 and 7 bytes hold no whole row of 192 or 96 bytes, and the call still returns 1.
  ASSERT_EQ(CopyVideoBuf(big.data(), 100, 64, 48, 24, full.data(), 7, 32, 24, 24), 1);
}

TEST(BufferList, WriterTakesTheOldestAndReaderTheOldestFresh) {
  CVBufList list;
  const CamVideoInfo info{2, 1, 24, 30};
  const std::uint8_t a = 'A', b = 'B', c = 'C', d = 'D';
  // Before Init both reading and writing answer -1.
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 1000), -1);  // no array yet
  EXPECT_EQ(list.Add(&a, 1, info, 1000), -1);
  ASSERT_TRUE(list.Init());
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 1000), -1);

  EXPECT_EQ(list.Add(&a, 1, info, 1000), 0);
  EXPECT_EQ(list.Add(&b, 1, info, 1010), 1);
  EXPECT_EQ(list.Add(&c, 1, info, 1020), 2);
  // All three frames are fresh, so the reader gets the one with the lowest time, A from 1000.
  // Reading does not use it up: the slot stays until a writer takes it.
  int read = list.SelectSlot(CVBufList::Mode::kRead, 1030);
  ASSERT_NE(list.Slot(read), nullptr);
  EXPECT_EQ(*list.Slot(read)->buffer(), 'A');
  EXPECT_EQ(list.Add(&d, 1, info, 1030), 0);  // D replaces A
  read = list.SelectSlot(CVBufList::Mode::kRead, 1030);
  EXPECT_EQ(*list.Slot(read)->buffer(), 'B');

  // A null pointer or a zero length is refused with -1.
  EXPECT_EQ(list.Add(nullptr, 1, info, 1040), -1);
  EXPECT_EQ(list.Add(&d, 0, info, 1040), -1);
  // Valid indexes are 0 to 2. Slot answers null for any other tested here, so a -1 from SelectSlot
  // can be passed straight to it.
  EXPECT_EQ(list.Slot(3), nullptr);
  EXPECT_EQ(list.Slot(-1), nullptr);
}

TEST(BufferList, FramesGoStaleAfter2777Ms) {
  CVBufList list;
  ASSERT_TRUE(list.Init());
  const std::uint8_t a = 'A';
  list.Add(&a, 1, CamVideoInfo{}, 5000);
  // An age of exactly 2777 ms still counts as fresh. The two slots never filled do not hold the
  // result back, unlike the stale ones below.
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 5000 + 2777), 0);
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 5000 + 2778), -1);

  // Resuming after a pause: two stale frames hold the result at -1 until all are fresh.
  list.Add(&a, 1, CamVideoInfo{}, 5001);
  list.Add(&a, 1, CamVideoInfo{}, 5002);
  // Replaces the frame of 5000 in slot 0. Those of 5001 and 5002 are then 3999 and 3998 ms old,
  // and it takes the writes at 9010 and 9020 to push them out.
  EXPECT_EQ(list.Add(&a, 1, CamVideoInfo{}, 9000), 0);
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 9000), -1);
  list.Add(&a, 1, CamVideoInfo{}, 9010);
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 9010), -1);
  list.Add(&a, 1, CamVideoInfo{}, 9020);
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 9020), 0);

  // The tick count wraps: compared as 32-bit unsigned numbers.
  list.EmptyAll();
  list.Add(&a, 1, CamVideoInfo{}, 0xFFFFFF00u);
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 0xFFFFFF00u + 100), 0);
}

TEST(BufferList, SteadyFramesReuseTheSlotBuffers) {
  CVBufList list;
  ASSERT_TRUE(list.Init());
  const Bytes frame(1000, 1);
  // Three frames fill the three slots, so each has its buffer before the count is taken.
  for (std::uint32_t t = 1; t <= 3; ++t) list.Add(frame.data(), 1000, CamVideoInfo{}, t);
  // The counter is static and shared by all lists, so only its growth from here says anything.
  const std::uint64_t before = CVBufItem::Allocations();
  for (std::uint32_t t = 4; t <= 100; ++t) list.Add(frame.data(), 1000, CamVideoInfo{}, t);
  EXPECT_EQ(CVBufItem::Allocations(), before);
  // Even one byte less brings a new buffer: a slot reuses its memory only for a frame of the same
  // size.
  list.Add(frame.data(), 999, CamVideoInfo{}, 101);
  EXPECT_EQ(CVBufItem::Allocations(), before + 1);
}

TEST(BufferList, AnnouncementEmptiesEverySlotAndSizesChangeTheBuffer) {
  CVBufList list;
  ASSERT_TRUE(list.Init());
  const Bytes small(10, 1), large(1000, 2);
  list.Add(small.data(), 10, CamVideoInfo{1, 2, 24, 5}, 100);
  EXPECT_EQ(list.Slot(0)->format().width, 1);
  list.EmptyAll();
  EXPECT_EQ(list.SelectSlot(CVBufList::Mode::kRead, 100), -1);
  // Emptying drops the buffers themselves, not just the times, and the next write starts at slot 0
  // again.
  EXPECT_EQ(list.Slot(0)->buffer(), nullptr);
  EXPECT_EQ(list.Add(large.data(), 1000, CamVideoInfo{}, 200), 0);
  EXPECT_EQ(list.Slot(0)->size(), 1000u);
  EXPECT_EQ(list.Slot(0)->buffer()[999], 2);
}

// A tile whose pixels name their picture coordinates (top-down): blue = x, green = y.
struct TestTile {
  // Rows are stored bottom-up, so picture row y goes to memory row h - 1 - y: in a tile 120 high,
  // row 0 lies in memory row 119. Rows have no padding, which suits the width of 120 used here,
  // 360 bytes a row.
  explicit TestTile(int w, int h) : width(w), height(h), rows(static_cast<size_t>(w) * h * 3) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = &rows[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
        p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 99;
      }
  }
  // The view only borrows rows, so the TestTile must live as long as it is used.
  LogoTile View() const { return LogoTile{rows.data(), width, height}; }
  int width, height;
  Bytes rows;
};

// Picture coordinates (top-down) of a bottom-up sample.
Pixel PictureAt(const Bytes& sample, int width, int height, int x, int y) {
  return At(sample, width, x, height - 1 - y);
}

TEST(DrawLogoTile, RepeatsFromTheTopLeftAndCutsAtTheEdges) {
  const TestTile tile(120, 120);
  // The sizes cover a cut sixth column of tiles, an exact fit of 6 by 4, a sample smaller than one
  // tile, and one tile plus 40 columns of a second.
  struct Case {
    int width, height;
  } cases[] = {{640, 480}, {720, 480}, {80, 60}, {160, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Bytes sample(static_cast<size_t>(c.width) * c.height * 3, 0x55);
    ASSERT_EQ(DrawLogoTile(tile.View(), sample.data(), sample.size(), c.width, c.height), 1);
    // The remainders count from the picture's top left, although memory starts with the bottom
    // row. Tiling from the start of memory would fail at 80x60, where the tile's top 60 rows are
    // expected.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(PictureAt(sample, c.width, c.height, x, y), (Pixel{uint8_t(x % 120), uint8_t(y % 120), 99}))
            << x << "," << y;
  }
  // 640 wide: five whole tiles and the left 40 columns of a sixth.
  Bytes sample(640 * 480 * 3);
  DrawLogoTile(tile.View(), sample.data(), sample.size(), 640, 480);
  EXPECT_EQ(PictureAt(sample, 640, 480, 600, 0), (Pixel{0, 0, 99}));
  // The last column is 639 - 5 * 120 = 39 and the last row 479 - 3 * 120 = 119 of its tile.
  EXPECT_EQ(PictureAt(sample, 640, 480, 639, 479), (Pixel{39, 119, 99}));
}

TEST(DrawLogoTile, FallsBackToBlack) {
  const TestTile tile(120, 120);
  Bytes sample(80 * 60 * 3, 0x55);
  // A tile without rows gives a black sample and still counts as drawn.
  EXPECT_EQ(DrawLogoTile(LogoTile{}, sample.data(), sample.size(), 80, 60), 1);
  EXPECT_EQ(sample, Bytes(sample.size(), 0));

  // One byte short of the picture: no tile is drawn, but every byte that is there turns black.
  Bytes shortSample(80 * 60 * 3 - 1, 0x55);
  EXPECT_EQ(DrawLogoTile(tile.View(), shortSample.data(), shortSample.size(), 80, 60), 1);
  EXPECT_EQ(shortSample, Bytes(shortSample.size(), 0));

  // A zero or negative size is refused with 0, unlike the two cases above.
  EXPECT_EQ(DrawLogoTile(tile.View(), sample.data(), sample.size(), 80, 0), 0);
  EXPECT_EQ(DrawLogoTile(tile.View(), sample.data(), sample.size(), 80, -60), 0);
  EXPECT_EQ(DrawLogoTile(tile.View(), sample.data(), sample.size(), -80, 60), 0);
}

TEST(LogoTile, ParsesOnlyUncompressed24BitPicturesItCanHold) {
  // A 40-byte header and two rows of four pixels, 12 bytes each, which need no padding.
  Bytes bitmap(40 + 4 * 2 * 3, 0);
  // Writes a 32-bit number with its lowest byte first, as bitmap headers store it.
  const auto put32 = [&bitmap](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bitmap[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Header size, width, height, one plane and 24 bits a pixel. The compression field stays 0,
  // which means uncompressed.
  put32(0, 40), put32(4, 4), put32(8, 2), bitmap[12] = 1, bitmap[14] = 24;
  LogoTile tile = ParseLogoTile(bitmap.data(), bitmap.size());
  EXPECT_EQ(tile.width, 4);
  EXPECT_EQ(tile.height, 2);
  // The rows are not copied: they point just past the header inside the caller's bytes.
  EXPECT_EQ(tile.rows, bitmap.data() + 40);
  EXPECT_EQ(ParseLogoTile(bitmap.data(), bitmap.size() - 1).rows, nullptr);
  // A negative height marks a top-down bitmap, which the parser refuses.
  put32(8, static_cast<std::uint32_t>(-2));
  EXPECT_EQ(ParseLogoTile(bitmap.data(), bitmap.size()).rows, nullptr);
  // The height is put back first, so that only the 32 bits a pixel can cause the refusal.
  put32(8, 2), bitmap[14] = 32;
  EXPECT_EQ(ParseLogoTile(bitmap.data(), bitmap.size()).rows, nullptr);
}

#ifdef HALVIK_TILE_BMP
// The tile the build makes: 120 x 120, 24 bits, green with white lettering.
TEST(LogoTile, BuiltTileIsGreenWithWhiteLettering) {
  std::FILE* file = std::fopen(HALVIK_TILE_BMP, "rb");
  ASSERT_NE(file, nullptr);
  // Larger than the expected 43,254 bytes, so a file that is too long fails the size check instead
  // of being cut to fit.
  Bytes bytes(100000);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  ASSERT_EQ(bytes.size(), 14u + 40 + 43200);  // as a resource: 43 240 bytes after the file header
  // The parser expects the bitmap header first, so the 14-byte file header is skipped.
  const LogoTile tile = ParseLogoTile(bytes.data() + 14, bytes.size() - 14);
  ASSERT_EQ(tile.width, 120);
  ASSERT_EQ(tile.height, 120);
  int green = 0, white = 0;
  for (int i = 0; i < 120 * 120; ++i) {
    const std::uint8_t* p = tile.rows + i * 3;
    // Green must lead both other channels by more than 64, so a white pixel is never counted here
    // and the two counts cannot overlap.
    if (p[1] > p[0] + 64 && p[1] > p[2] + 64) ++green;
    if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
  }
  EXPECT_GT(green, 120 * 120 / 2);
  EXPECT_GT(white, 500);
  // Each pixel is one or the other; a grey or any third colour would make the sum fall short.
  EXPECT_EQ(green + white, 120 * 120);
}
#endif

// A late sample skips whole periods until it is less than half a period late: the
// stamps stay on the grid and each goes out within half a period of its start.
TEST(StreamFormat, LateSamplesSkipToWithinHalfAPeriod) {
  constexpr std::int64_t P = 330000;
  // Pairs of lateness and periods to skip, on both sides of each half: 164,999 skips none, 165,000
  // skips one.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {-P, 0}, {0, 0}, {P / 2 - 1, 0}, {P / 2, 1}, {P, 1}, {P + P / 2 - 1, 1}, {P + P / 2, 2}, {10 * P + 3, 10},
  };
  for (const auto& [late, skipped] : cases) {
    EXPECT_EQ(SkippedPeriods(late, P), skipped) << late;
    // What is left may be negative, a sample that is early: 165,000 - 330,000 = -165,000.
    const std::int64_t left = late - SkippedPeriods(late, P) * P;
    EXPECT_LT(left, P / 2) << late;
    // Below half a period nothing is skipped, so the lateness must come back unchanged, even a
    // whole period early. Otherwise the sample may be at most half a period early.
    EXPECT_GE(left, late < P / 2 ? late : -P / 2) << late;
  }
  // A period of 0 skips nothing, where a plain division would fail.
  EXPECT_EQ(SkippedPeriods(5 * P, 0), 0);
}

TEST(StreamFormat, FrameDurationsAreWholeMilliseconds) {
  // Milliseconds are cut, not rounded, then given in 100-ns units: 1000 / 7 is 142 ms, so
  // 1,420,000. Zero and negative rates get the duration of 10 frames a second.
  const std::pair<int, std::int64_t> cases[] = {{30, 330000}, {60, 160000}, {25, 400000}, {24, 410000},
                                                {15, 660000}, {10, 1000000}, {7, 1420000}, {1, 10000000},
                                                {0, 1000000},  {-5, 1000000}};
  for (const auto& [fps, duration] : cases) EXPECT_EQ(FrameDuration(fps), duration) << fps;
  EXPECT_EQ(BitmapImageSize(640, 480), 921600u);
  // 641 * 3 = 1923 bytes, padded to 1924.
  EXPECT_EQ(BitmapImageSize(641, 1), 1924u);
  EXPECT_EQ(BitmapImageSize(0, 480), 0u);
  // 300,000 bytes a row times 100,000 rows is 30,000,000,000, more than 32 bits hold, and the
  // answer is 0 instead of a wrapped size.
  EXPECT_EQ(BitmapImageSize(100000, 100000), 0u);
}

}  // namespace
}  // namespace halvik::camera
