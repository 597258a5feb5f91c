// The still image built from files on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/tests/bmp_file.h"
#include "engine/tests/win_fixtures.h"
#include "engine/win/stoptime_screen.h"

namespace halvik::engine {
namespace {

// Writes small bitmaps to the temporary folder and lets the still image be rebuilt from them at a
// given destination size. TempFile supplies the path, Destination packs it with the size into the
// record, and Rebuild loads and scales the picture that PixelData then exposes. The tests follow
// one object through successive rebuilds, since what remains from the previous image matters as
// much as the new one.
std::string TempFile(const char* name, const std::vector<std::uint8_t>& bytes) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + halvik::test::UniqueTag(name) + ".bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

CapDst Destination(int w, int h, const std::string& still) {
  // Zeroes the fields not set below, such as the preview window.
  CapDst d{};
  d.nWidth = w;
  d.nHeight = h;
  d.nFps = 30;
  // Cuts a path that is too long for the array and still ends it with a zero.
  std::snprintf(d.szStillImagePath, sizeof d.szStillImagePath, "%s", still.c_str());
  return d;
}

TEST(StoptimeScreen, BuildsFromTheFileAtTheDestinationSize) {
  // Column and row go into different bytes, so the halved image shows which file pixel each result
  // came from.
  const std::string path = TempFile("still", test::MakeBmp({24, 640, 480, 0, [](std::uint8_t* p, int x, int row) {
                                                              p[0] = static_cast<std::uint8_t>(x);
                                                              p[2] = static_cast<std::uint8_t>(row);
                                                            }}));
  CStoptimeScreenData still;
  EXPECT_EQ(still.Rebuild(nullptr), 0);
  EXPECT_EQ(still.PixelData(nullptr, nullptr), nullptr);

  const CapDst d = Destination(320, 240, path);
  EXPECT_EQ(still.Rebuild(&d), 1);
  DibHeader header{};
  std::uint32_t size = 0;
  const std::uint8_t* pixels = still.PixelData(&header, &size);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(header.width, 320);
  EXPECT_EQ(header.bitCount, 24);
  // A row of 960 bytes is already a multiple of 4, so no padding is counted.
  EXPECT_EQ(size, 320u * 240 * 3);
  EXPECT_EQ(pixels[3 * 5], 10);           // column 5 is file column 10
  EXPECT_EQ(pixels[960 * 7 + 2], 14);     // row 7 is file row 14

  // A file that another program holds without sharing cannot be opened: black.
  UniqueHandle locked(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(locked);
  // Still returns 1, because a file that cannot be read is replaced by a black image. The byte
  // that was 10 turns 0, so the old picture is gone.
  EXPECT_EQ(still.Rebuild(&d), 1);
  pixels = still.PixelData(nullptr, &size);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[3 * 5], 0);
  // The handle shares nothing, so the file could not be deleted while it is open.
  locked.Reset();

  // Forgetting the destination keeps the image.
  EXPECT_EQ(still.Rebuild(nullptr), 0);
  EXPECT_NE(still.PixelData(nullptr, nullptr), nullptr);
  EXPECT_EQ(still.Destination().nWidth, 0);
  DeleteFileA(path.c_str());
}

TEST(StoptimeScreen, EmptyPathIsBlackAndPaletteFilesGiveNoImage) {
  CStoptimeScreenData still;
  const CapDst blank = Destination(80, 60, "");
  EXPECT_EQ(still.Rebuild(&blank), 1);
  std::uint32_t size = 0;
  const std::uint8_t* pixels = still.PixelData(nullptr, &size);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(size, 80u * 60 * 3);
  EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + size), std::vector<std::uint8_t>(size, 0));

  const std::string path = TempFile("pal", test::MakeBmp({8, 16, 16, 0, nullptr}));
  const CapDst palette = Destination(80, 60, path);
  // A return of 1 does not promise an image. After an 8-bit file PixelData gives null and size 0,
  // and the earlier black image is dropped, so callers must test the pointer.
  EXPECT_EQ(still.Rebuild(&palette), 1);
  EXPECT_EQ(still.PixelData(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0u);
  DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace halvik::engine
