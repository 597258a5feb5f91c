// The quality clips as files: the RIFF structure the animation control reads (headers,
// bottom-up RLE8 format, palette, index), the frame rate and length of each quality, and
// motion that loops without a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "avi_writer.h"
#include "clip_scene.h"
#include "rle8.h"

namespace media {
namespace {

// One RIFF chunk; data counts from the start of the file, not from the enclosing list, so it can
// index the file directly at any depth.
struct Chunk {
  std::string id;
  std::size_t data;  // offset of the chunk's data
  std::uint32_t size;
};

// The chunks directly inside [from, to), descending into nothing.
std::vector<Chunk> Chunks(const Bytes& file, std::size_t from, std::size_t to) {
  std::vector<Chunk> out;
  while (from + 8 <= to) {
    Chunk c{std::string(file.begin() + from, file.begin() + from + 4), from + 8, ReadU32(&file[from + 4])};
    // A chunk that claims more than its parent holds ends the walk. It is left out of the result,
    // so the lookups that need it return null and the test stops there.
    if (c.data + c.size > to) break;
    out.push_back(c);
    // Chunks start on even offsets, so an odd size is followed by a pad byte that size does not
    // count: 5 data bytes move the walk on by 8 + 6.
    from = c.data + c.size + c.size % 2;
  }
  return out;
}

// The data of a LIST begins with its four-character type, which is why the walks into a list start
// at data + 4.
std::string ListType(const Bytes& file, const Chunk& c) { return std::string(file.begin() + c.data, file.begin() + c.data + 4); }

// Returns the first match as a pointer into chunks, so the vector has to outlive it; the test
// keeps each vector in a named local for that reason.
const Chunk* Find(const std::vector<Chunk>& chunks, const Bytes& file, const std::string& id, const std::string& listType = "") {
  for (const Chunk& c : chunks)
    if (c.id == id && (listType.empty() || ListType(file, c) == listType)) return &c;
  return nullptr;
}

// The parameter is the frame rate of the clip.
class ClipFile : public testing::TestWithParam<int> {};

TEST_P(ClipFile, HasTheStructureTheAnimationControlPlays) {
  const int fps = GetParam();
  const int frames = static_cast<int>(std::lround(fps * kClipSeconds));
  const Bytes file = BuildAvi(MakeClip(fps));

  ASSERT_GE(file.size(), 12u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8-byte header.
  EXPECT_EQ(ReadU32(&file[4]), file.size() - 8);
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "AVI ");

  const auto top = Chunks(file, 12, file.size());
  const Chunk* hdrl = Find(top, file, "LIST", "hdrl");
  const Chunk* movi = Find(top, file, "LIST", "movi");
  const Chunk* idx1 = Find(top, file, "idx1");
  ASSERT_TRUE(hdrl && movi && idx1);

  const auto header = Chunks(file, hdrl->data + 4, hdrl->data + hdrl->size);
  const Chunk* avih = Find(header, file, "avih");
  const Chunk* strl = Find(header, file, "LIST", "strl");
  ASSERT_TRUE(avih && strl);
  ASSERT_EQ(avih->size, 56u);
  // Microseconds per frame, cut to a whole number: 100000 at 10 fps, 41666 at 24 and 33333 at 30.
  EXPECT_EQ(ReadU32(&file[avih->data]), static_cast<std::uint32_t>(1000000 / fps));
  EXPECT_EQ(ReadU32(&file[avih->data + 12]) & 0x10, 0x10u) << "has an index";
  EXPECT_EQ(ReadU32(&file[avih->data + 16]), static_cast<std::uint32_t>(frames));
  EXPECT_EQ(ReadU32(&file[avih->data + 32]), 300u);
  EXPECT_EQ(ReadU32(&file[avih->data + 36]), 206u);

  const auto stream = Chunks(file, strl->data + 4, strl->data + strl->size);
  const Chunk* strh = Find(stream, file, "strh");
  const Chunk* strf = Find(stream, file, "strf");
  ASSERT_TRUE(strh && strf);
  EXPECT_EQ(std::string(file.begin() + strh->data, file.begin() + strh->data + 4), "vids");
  // The stream's rate is rate / scale, so a scale of 1 states the frame rate exactly, without the
  // truncation of the microsecond value above.
  EXPECT_EQ(ReadU32(&file[strh->data + 20]), 1u);                                 // scale
  EXPECT_EQ(ReadU32(&file[strh->data + 24]), static_cast<std::uint32_t>(fps));    // rate
  EXPECT_EQ(ReadU32(&file[strh->data + 32]), static_cast<std::uint32_t>(frames)); // length
  // A 40-byte bitmap header followed by a full palette of 256 entries, 4 bytes each.
  ASSERT_EQ(strf->size, 40u + 256 * 4);
  const std::uint8_t* bih = &file[strf->data];
  EXPECT_EQ(static_cast<std::int32_t>(ReadU32(bih + 8)), 206) << "positive height: bottom-up";
  EXPECT_EQ(ReadU16(bih + 14), 8);
  EXPECT_EQ(ReadU32(bih + 16), 1u) << "BI_RLE8";
  // The image size given in the format header; the loop below holds each compressed frame to it.
  const std::uint32_t largest = ReadU32(bih + 20);

  // Every index entry names a key frame in "movi" that decodes to the drawn frame.
  ASSERT_EQ(idx1->size, static_cast<std::uint32_t>(frames) * 16);
  // Index offsets count from the "movi" type code rather than from the start of the file, so a
  // chunk straight after that code has offset 4.
  const std::size_t moviType = movi->data;
  for (int i = 0; i < frames; ++i) {
    const std::uint8_t* entry = &file[idx1->data + i * 16];
    EXPECT_EQ(std::string(entry, entry + 4), "00dc");
    EXPECT_EQ(ReadU32(entry + 4) & 0x10, 0x10u) << "key frame " << i;
    const std::size_t chunk = moviType + ReadU32(entry + 8);
    // Keeps the reads of the chunk's id and size below inside the file.
    ASSERT_LT(chunk + 8, file.size());
    EXPECT_EQ(std::string(file.begin() + chunk, file.begin() + chunk + 4), "00dc");
    const std::uint32_t size = ReadU32(entry + 12);
    EXPECT_EQ(ReadU32(&file[chunk + 4]), size);
    EXPECT_LE(size, largest);
    const auto decoded = DecodeRle8(&file[chunk + 8], size, 300, 206);
    ASSERT_TRUE(decoded) << "frame " << i;
    // Both sides are palette indices with the bottom row first, so a flipped or damaged frame
    // shows up as a difference.
    EXPECT_EQ(*decoded, DrawClipFrame(fps, i)) << "frame " << i;
  }
}

TEST_P(ClipFile, MotionLoopsAndEveryFrameMoves) {
  const int fps = GetParam();
  const int frames = static_cast<int>(std::lround(fps * kClipSeconds));
  std::vector<std::vector<std::uint8_t>> drawn;
  // Draws one frame more than the clip holds: at 10 fps that is index 10 * kClipSeconds, the
  // moment at which playback starts over.
  for (int i = 0; i <= frames; ++i) drawn.push_back(DrawClipFrame(fps, i));
  EXPECT_EQ(drawn[frames], drawn[0]) << "the loop closes on the first frame";
  // The last pass compares the final frame with the extra one, which equals frame 0, so a
  // standstill at the loop point fails too.
  for (int i = 0; i < frames; ++i) EXPECT_NE(drawn[i], drawn[i + 1]) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Qualities, ClipFile, testing::Values(10, 24, 30));

TEST(ClipScene, FasterClipsMoveInSmallerSteps) {
  // Pixels that change from one frame to the next: fewer at 30 fps than at 10 fps, which
  // is the smoothness the quality page shows.
  std::map<int, int> changed;
  for (int fps : {10, 30}) {
    const auto a = DrawClipFrame(fps, 1), b = DrawClipFrame(fps, 2);
    // operator[] starts each count at 0, and each differing pixel adds 1.
    for (std::size_t i = 0; i < a.size(); ++i) changed[fps] += a[i] != b[i];
  }
  EXPECT_LT(changed[30], changed[10]);
}

}  // namespace
}  // namespace media
