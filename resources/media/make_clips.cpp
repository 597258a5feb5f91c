// Writes the three quality clips of the setup wizard into a folder on the build machine:
// "mipo_QT_Low.avi" (10 fps), "mipo_QT_Normal.avi" (24 fps), "mipo_QT_High.avi" (30 fps).
//   make_clips <output folder>
#include <cstdio>
#include <string>

#include "clip_scene.h"
#include "file_io.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_clips <output folder>\n");
    return 2;
  }
  struct Quality {
    const char* file;
    int fps;
  };
  constexpr Quality kQualities[] = {{"mipo_QT_Low.avi", 10}, {"mipo_QT_Normal.avi", 24}, {"mipo_QT_High.avi", 30}};
  for (const Quality& q : kQualities) {
    const std::string path = std::string(argv[1]) + "/" + q.file;
    if (!media::WriteWholeFile(path, media::BuildAvi(media::MakeClip(q.fps)))) {
      std::fprintf(stderr, "make_clips: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
