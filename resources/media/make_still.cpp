// Draws "CapBackImage.bmp" on the build machine from this source and three text masks
// rendered with the Japanese font, so no picture is kept in the repository.
//   make_still <output.bmp> <title.pgm> <status.pgm> <hint.pgm>
#include <cstdio>

#include "file_io.h"
#include "still_design.h"

namespace {

std::optional<media::GrayMask> LoadMask(const char* path) {
  const auto file = media::ReadWholeFile(path);
  if (!file) return std::nullopt;
  return media::ParsePgm(*file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_still <output.bmp> <title.pgm> <status.pgm> <hint.pgm>\n");
    return 2;
  }
  const auto title = LoadMask(argv[2]), status = LoadMask(argv[3]), hint = LoadMask(argv[4]);
  if (!title || !status || !hint) {
    std::fprintf(stderr, "make_still: cannot read the text masks\n");
    return 1;
  }
  const media::RgbPicture picture = media::DrawStill({*title, *status, *hint});
  if (!media::WriteWholeFile(argv[1], media::EncodeBmp24(picture))) {
    std::fprintf(stderr, "make_still: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
