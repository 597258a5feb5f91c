// Fuzz target for the picture converter: formats, sizes, pitches and lengths as a
// publisher and a media buffer might give them, with a source of exactly the bytes
// left. The sanitizers report any read or write outside the buffers; a conversion that
// succeeds must also leave every byte beyond its rows alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "mfcamera/core/picture.h"

namespace {

using namespace halvik::mfcamera;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::int32_t Int16() {
    std::int16_t value = 0;
    if (size >= 2) {
      std::memcpy(&value, data, 2);
      data += 2, size -= 2;
    }
    return value;
  }
  std::uint8_t Byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
};

std::int32_t RowBytes(Format format, std::int32_t width, int plane) {
  if (format == Format::kNv12 || plane == 1) return width;
  return width * (format == Format::kYuy2 ? 2 : 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const auto format = static_cast<Format>(in.Byte() % 4);  // 3 is no format
  const std::uint8_t mode = in.Byte();
  const std::int32_t widthSrc = in.Int16(), heightSrc = in.Int16();
  std::int32_t width = in.Int16(), height = in.Int16();
  const std::int32_t pitch0 = in.Int16(), pitch1 = in.Int16();
  const std::int32_t length0 = in.Int16(), length1 = in.Int16();

  // Mode bit 0: planes laid out from the sizes (small pictures, pitch = row + padding),
  // so that most inputs convert; otherwise pitches and lengths as read.
  const bool laidOut = mode & 1;
  if (laidOut) width %= 200, height %= 200;
  std::vector<std::uint8_t> planes[2];
  OutputPicture out{format, width, height, {}};
  for (int p = 0; p < 2; ++p) {
    const std::int32_t rows = p == 1 ? height / 2 : height;
    const std::int32_t raw = p == 1 ? pitch1 : pitch0;
    const std::int32_t pitch = laidOut ? RowBytes(format, width, p) + (std::abs(raw) % 64) : raw;
    const std::size_t length = laidOut && rows > 0 && pitch > 0
                                   ? static_cast<std::size_t>(pitch) * static_cast<std::size_t>(rows)
                                   : static_cast<std::size_t>(static_cast<std::uint16_t>(p == 1 ? length1 : length0)) * 4;
    planes[p].assign(length + 64, 0xA5);  // 64 guard bytes past the stated length
    out.planes[p] = {planes[p].data(), pitch, length};
  }

  const std::vector<std::uint8_t> source(in.data, in.data + in.size);  // exact length: overruns are caught
  const auto converter = std::make_unique<PictureConverter>();
  const Result result = converter->Convert({source.data(), source.size(), widthSrc, heightSrc}, out);
  if (result != Result::kOk) {
    for (const auto& plane : planes)
      for (const std::uint8_t byte : plane)
        if (byte != 0xA5) std::abort();  // a refusal wrote something
    return 0;
  }
  for (int p = 0; p < 2; ++p)
    for (std::size_t i = out.planes[p].length; i < planes[p].size(); ++i)
      if (planes[p][i] != 0xA5) std::abort();  // written past the stated length
  return 0;
}
