// Figures for the picture converter: milliseconds per frame for each output format and
// size, from a source of the same size (no scaling) and from a 1280 x 720 or 640 x 360
// source fitted into it (scaled, with bars where the aspect differs), each beside a
// plain memcpy of that source frame's bytes. One thread. Asserts nothing.
//   mfcamera_bench [frames per case, default 60]
// mfcamera_bench_scalar is the same program over the converter built without its SSE2
// rows and without the vectoriser; the difference between the two is what the vector
// code buys.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "mfcamera/core/picture.h"
#include "mfcamera/core/picture_rows.h"

namespace {

using namespace halvik::mfcamera;

struct Size {
  std::int32_t width, height;
};

std::vector<std::uint8_t> Source(Size size) {
  const std::size_t stride = (static_cast<std::size_t>(size.width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(size.height));
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

struct Output {
  std::vector<std::uint8_t> bytes;
  OutputPicture picture;
};

Output MakeOutput(Format format, Size size) {
  Output out;
  const std::ptrdiff_t pitch = format == Format::kNv12 ? size.width : size.width * (format == Format::kYuy2 ? 2 : 4);
  const std::size_t main = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(size.height);
  const std::size_t chroma = format == Format::kNv12 ? main / 2 : 0;
  out.bytes.resize(main + chroma);
  out.picture.format = format;
  out.picture.width = size.width;
  out.picture.height = size.height;
  out.picture.planes[0] = {out.bytes.data(), pitch, main};
  if (chroma) out.picture.planes[1] = {out.bytes.data() + main, pitch, chroma};
  return out;
}

// Milliseconds per call of `step`, after one call that warms the caches and the pages.
template <class Step>
double MillisecondsPer(int frames, Step step) {
  if (!step()) return -1;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i)
    if (!step()) return -1;
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

struct Figures {
  double convert, copy;
};

Figures Measure(PictureConverter& converter, Size from, Format format, Size to, int frames) {
  const std::vector<std::uint8_t> source = Source(from);
  std::vector<std::uint8_t> copy(source.size());
  Output out = MakeOutput(format, to);
  const SourceFrame frame{source.data(), source.size(), from.width, from.height};
  const double convert = MillisecondsPer(frames, [&] { return converter.Convert(frame, out.picture) == Result::kOk; });
  const double copied = MillisecondsPer(frames, [&] {
    std::memcpy(copy.data(), source.data(), source.size());
    return copy[copy.size() / 2] == source[source.size() / 2];  // keeps the copy from being dropped
  });
  return {convert, copied};
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const auto converter = std::make_unique<PictureConverter>();
  const Size sizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};
  const struct {
    Format format;
    const char* name;
  } formats[] = {{Format::kNv12, "NV12"}, {Format::kYuy2, "YUY2"}, {Format::kRgb32, "RGB32"}};

  std::printf("ms per frame, %d frames per case, one thread; %s rows\n", frames,
              halvik::mfcamera::rows::VectorRows() ? "SSE2" : "portable");
  std::printf("%-6s %-11s %10s %8s %10s %8s %s\n", "format", "output", "same size", "memcpy", "scaled", "memcpy",
              "(from)");
  for (const auto& format : formats)
    for (const Size to : sizes) {
      // A 16:9 source scales into every size, and letterboxes into 640 x 480.
      const Size from = to.width == 1280 ? Size{640, 360} : Size{1280, 720};
      const Figures same = Measure(*converter, to, format.format, to, frames);
      const Figures scaled = Measure(*converter, from, format.format, to, frames);
      std::printf("%-6s %4d x %-4d %10.3f %8.3f %10.3f %8.3f (%d x %d)\n", format.name, to.width, to.height,
                  same.convert, same.copy, scaled.convert, scaled.copy, from.width, from.height);
    }
  return 0;
}
