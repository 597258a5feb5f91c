#include "avi_writer.h"

#include <algorithm>
#include <string_view>

namespace media {
namespace {

constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kAviifKeyFrame = 0x10;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::string_view kFrameChunk = "00dc";  // stream 0, compressed video

// Opens a chunk (or a LIST/RIFF with its form type) and returns where its size goes.
std::size_t OpenChunk(Bytes& out, std::string_view id, std::string_view form = {}) {
  AppendFourCc(out, id);
  const std::size_t sizeAt = out.size();
  AppendU32(out, 0);
  if (!form.empty()) AppendFourCc(out, form);
  return sizeAt;
}

void CloseChunk(Bytes& out, std::size_t sizeAt) {
  PatchU32(out, sizeAt, static_cast<std::uint32_t>(out.size() - sizeAt - 4));
  if (out.size() % 2) out.push_back(0);  // RIFF chunks start on even offsets
}

std::uint32_t LargestFrame(const AviClip& clip) {
  std::size_t largest = 0;
  for (const Bytes& f : clip.frames) largest = std::max(largest, f.size());
  return static_cast<std::uint32_t>(largest + largest % 2);
}

void AppendMainHeader(Bytes& out, const AviClip& clip) {
  const std::size_t at = OpenChunk(out, "avih");
  AppendU32(out, static_cast<std::uint32_t>(1000000 / clip.fps));  // microseconds per frame
  AppendU32(out, LargestFrame(clip) * clip.fps);                    // max bytes per second
  AppendU32(out, 0);                                                // padding granularity
  AppendU32(out, kAvifHasIndex);
  AppendU32(out, static_cast<std::uint32_t>(clip.frames.size()));
  AppendU32(out, 0);  // initial frames
  AppendU32(out, 1);  // streams
  AppendU32(out, LargestFrame(clip));
  AppendU32(out, static_cast<std::uint32_t>(clip.width));
  AppendU32(out, static_cast<std::uint32_t>(clip.height));
  for (int i = 0; i < 4; ++i) AppendU32(out, 0);
  CloseChunk(out, at);
}

void AppendStreamHeader(Bytes& out, const AviClip& clip) {
  const std::size_t at = OpenChunk(out, "strh");
  AppendFourCc(out, "vids");
  AppendU32(out, 0);  // no codec: the frames are bitmap RLE8
  AppendU32(out, 0);  // flags
  AppendU16(out, 0);  // priority
  AppendU16(out, 0);  // language
  AppendU32(out, 0);  // initial frames
  AppendU32(out, 1);  // scale
  AppendU32(out, static_cast<std::uint32_t>(clip.fps));
  AppendU32(out, 0);  // start
  AppendU32(out, static_cast<std::uint32_t>(clip.frames.size()));
  AppendU32(out, LargestFrame(clip));
  AppendU32(out, 0xFFFFFFFF);  // default quality
  AppendU32(out, 0);           // sample size varies
  for (int v : {0, 0, clip.width, clip.height}) AppendU16(out, static_cast<std::uint32_t>(v));
  CloseChunk(out, at);
}

void AppendStreamFormat(Bytes& out, const AviClip& clip) {
  const std::size_t at = OpenChunk(out, "strf");
  AppendU32(out, 40);
  AppendU32(out, static_cast<std::uint32_t>(clip.width));
  AppendU32(out, static_cast<std::uint32_t>(clip.height));  // positive: bottom-up rows
  AppendU16(out, 1);                                        // planes
  AppendU16(out, 8);                                        // bits per pixel
  AppendU32(out, kBiRle8);
  AppendU32(out, LargestFrame(clip));  // image size: no frame is larger
  AppendU32(out, 0);                   // pixels per metre
  AppendU32(out, 0);
  AppendU32(out, static_cast<std::uint32_t>(clip.palette.size()));  // colours used
  AppendU32(out, 0);                                                // all important
  for (const PaletteEntry& c : clip.palette) out.insert(out.end(), {c.blue, c.green, c.red, 0});
  CloseChunk(out, at);
}

}  // namespace

Bytes BuildAvi(const AviClip& clip) {
  Bytes out;
  const std::size_t riff = OpenChunk(out, "RIFF", "AVI ");

  const std::size_t hdrl = OpenChunk(out, "LIST", "hdrl");
  AppendMainHeader(out, clip);
  const std::size_t strl = OpenChunk(out, "LIST", "strl");
  AppendStreamHeader(out, clip);
  AppendStreamFormat(out, clip);
  CloseChunk(out, strl);
  CloseChunk(out, hdrl);

  const std::size_t movi = OpenChunk(out, "LIST", "movi");
  const std::size_t moviType = movi + 4;  // index offsets count from the "movi" code
  std::vector<std::pair<std::uint32_t, std::uint32_t>> index;  // offset, size
  for (const Bytes& frame : clip.frames) {
    index.emplace_back(static_cast<std::uint32_t>(out.size() - moviType), static_cast<std::uint32_t>(frame.size()));
    const std::size_t at = OpenChunk(out, kFrameChunk);
    out.insert(out.end(), frame.begin(), frame.end());
    CloseChunk(out, at);
  }
  CloseChunk(out, movi);

  const std::size_t idx1 = OpenChunk(out, "idx1");
  for (const auto& [offset, size] : index) {
    AppendFourCc(out, kFrameChunk);
    AppendU32(out, kAviifKeyFrame);
    AppendU32(out, offset);
    AppendU32(out, size);
  }
  CloseChunk(out, idx1);

  CloseChunk(out, riff);
  return out;
}

}  // namespace media
