// Writes the camera's no-signal tile: a 120 x 120, 24-bit uncompressed bitmap file with
// white lettering on plain green. Built and run on the build machine, so the picture is
// made from this source and never kept as a binary.
//   make_tile <output.bmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 120;
constexpr int kScale = 3;  // each font dot becomes 3 x 3 pixels

// 5 x 7 dot glyphs, one string per row, top row first.
struct Glyph {
  char letter;
  const char* rows[7];
};
constexpr Glyph kFont[] = {
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
};

const Glyph* FindGlyph(char letter) {
  for (const Glyph& g : kFont)
    if (g.letter == letter) return &g;
  return nullptr;
}

// Picture in top-down order, 3 bytes per pixel (blue, green, red).
using Picture = std::vector<std::uint8_t>;

void Fill(Picture& picture, int x, int y, int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) {
      std::uint8_t* p = &picture[(static_cast<size_t>(row) * kSize + col) * 3];
      p[0] = b, p[1] = g, p[2] = r;
    }
}

// Writes a line of text centred horizontally with its top at y.
void Text(Picture& picture, const char* text, int y) {
  const int advance = 6 * kScale;
  const int width = static_cast<int>(std::strlen(text)) * advance - kScale;
  int x = (kSize - width) / 2;
  for (const char* c = text; *c; ++c, x += advance) {
    const Glyph* glyph = FindGlyph(*c);
    if (!glyph) continue;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (glyph->rows[row][col] == '#')
          Fill(picture, x + col * kScale, y + row * kScale, kScale, kScale, 255, 255, 255);
  }
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_tile <output.bmp>\n");
    return 2;
  }
  Picture picture(static_cast<size_t>(kSize) * kSize * 3);
  Fill(picture, 0, 0, kSize, kSize, 0x30, 0x90, 0x20);  // plain green
  Fill(picture, 6, 6, kSize - 12, 2, 255, 255, 255);     // thin frame lines
  Fill(picture, 6, kSize - 8, kSize - 12, 2, 255, 255, 255);
  Text(picture, "NO", 28);
  Text(picture, "SIGNAL", 64);

  const std::uint32_t rowBytes = kSize * 3;  // 360, already a multiple of four
  const std::uint32_t imageSize = rowBytes * kSize;
  std::vector<std::uint8_t> file;
  Put16(file, 0x4D42);  // "BM"
  Put32(file, 14 + 40 + imageSize);
  Put32(file, 0);
  Put32(file, 14 + 40);
  Put32(file, 40);  // information header
  Put32(file, kSize);
  Put32(file, kSize);  // positive: bottom-up rows
  Put16(file, 1);
  Put16(file, 24);
  Put32(file, 0);  // uncompressed
  Put32(file, imageSize);
  Put32(file, 2835);  // 72 dots per inch
  Put32(file, 2835);
  Put32(file, 0);
  Put32(file, 0);
  for (int y = kSize - 1; y >= 0; --y) {
    const std::uint8_t* row = &picture[static_cast<size_t>(y) * rowBytes];
    file.insert(file.end(), row, row + rowBytes);
  }

  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return (std::fclose(out) == 0 && ok) ? 0 : 1;
}
