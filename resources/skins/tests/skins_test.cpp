// Checks the drawn skins as the library will load them: every bitmap the dialogs name
// exists as an uncompressed 24-bit BMP of its agreed size, the resource fragments list
// exactly these files, the icons hold 16 x 16 and 32 x 32 images, and the toolbar and
// wizard layouts built from these sizes leave no control on top of another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "skin_table.h"

namespace {

using skins::ExpectedBitmaps;
using skins::Size;

// The build passes the folder in as a macro; the bitmap, icon and fragment paths below all start
// from it.
const std::string kDir = MERROW_SKINS_DIR;

std::vector<uint8_t> ReadFile(const std::string& path) {
  // Opening at the end makes tellg give the file size, so the position has to go back to 0 before
  // the read. A file that cannot be opened gives an empty vector, which the callers catch by
  // checking the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Little-endian and without a bounds check: the caller must already know that the bytes exist. The
// result is unsigned 32-bit, so U32 can shift the upper half by 16 without touching a sign bit.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

struct BmpInfo {
  // Stays false until all the checks in ReadBmp have passed. Until then the size is 0 x 0 and the
  // text names the first rule that failed.
  bool ok = false;
  std::string why;
  Size size{0, 0};
};

// What LoadBitmap and windres need: "BM", a 40-byte header, one plane, 24 bits,
// BI_RGB, bottom-up rows padded to 4 bytes, and a file exactly that long.
BmpInfo ReadBmp(const std::string& path) {
  BmpInfo r;
  const auto b = ReadFile(path);
  // Must come first, since the header reads below reach up to byte 33. The comma sets the reason
  // and then returns the record.
  if (b.size() < 54) return r.why = "missing or short", r;
  if (b[0] != 'B' || b[1] != 'M') return r.why = "no BM", r;
  if (U32(b, 14) != 40) return r.why = "header is not 40 bytes", r;
  if (U32(b, 10) != 54) return r.why = "pixels not right after the header", r;
  // Read as signed, because a top-down bitmap stores a negative height, which the next check
  // refuses.
  const auto w = static_cast<int32_t>(U32(b, 18));
  const auto h = static_cast<int32_t>(U32(b, 22));
  if (w <= 0 || h <= 0) return r.why = "not a bottom-up picture", r;
  if (U16(b, 26) != 1 || U16(b, 28) != 24) return r.why = "not one plane of 24 bits", r;
  if (U32(b, 30) != 0) return r.why = "compressed", r;
  // Rounds the row up to a multiple of 4: a width of 150 gives 450 bytes, stored as 452.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  // An exact match, so surplus bytes at the end are refused as well as a truncated file.
  if (b.size() != 54 + stride * static_cast<size_t>(h)) return r.why = "length does not match", r;
  r.ok = true;
  r.size = {w, h};
  return r;
}

// Ids named by lines `<id> <KIND> "<id>.<ext>"` of a fragment; a line naming another file fails.
std::set<int> FragmentIds(const std::string& file, const std::string& kind, const std::string& ext) {
  std::set<int> ids;
  std::ifstream in(kDir + "/" + file);
  EXPECT_TRUE(in) << file;
  const std::regex line("^(\\d+) " + kind + " \"(\\d+)\\." + ext + "\"$");
  for (std::string s; std::getline(in, s);) {
    std::smatch m;
    // Lines of another kind, comments and blank lines are passed over, which lets one fragment be
    // read once for BITMAP and once for ICON.
    if (!std::regex_match(s, m, line)) continue;
    // A mismatch is reported, but the id is still collected, so the caller does not also report it
    // as absent.
    EXPECT_EQ(m[1], m[2]) << file << ": " << s;
    ids.insert(std::stoi(m[1]));
  }
  return ids;
}

TEST(Skins, EveryBitmapIsTwentyFourBitsAtItsSize) {
  for (const auto& [id, want] : ExpectedBitmaps()) {
    SCOPED_TRACE(id);
    const auto got = ReadBmp(kDir + "/" + std::to_string(id) + ".bmp");
    if (!got.ok) {
      // Reports the reason and goes on, so one bad file does not hide the state of the others.
      ADD_FAILURE() << got.why;
      continue;
    }
    EXPECT_EQ(got.size.w, want.w);
    EXPECT_EQ(got.size.h, want.h);
  }
}

std::string Listed(const std::set<int>& ids) {
  std::string s;
  for (int id : ids) s += " " + std::to_string(id);
  return s;
}

TEST(Skins, FragmentListsExactlyTheBitmaps) {
  const auto listed = FragmentIds("skins.rc", "BITMAP", "bmp");
  std::set<int> want;
  for (const auto& [id, size] : ExpectedBitmaps()) want.insert(id);
  std::set<int> missing, extra;
  // set_difference needs both ranges sorted, which std::set guarantees. With 1, 2, 3 wanted and 2,
  // 3, 4 listed, 1 is missing and 4 is extra.
  std::ranges::set_difference(want, listed, std::inserter(missing, missing.end()));
  std::ranges::set_difference(listed, want, std::inserter(extra, extra.end()));
  EXPECT_TRUE(missing.empty()) << "not in skins.rc:" << Listed(missing);
  EXPECT_TRUE(extra.empty()) << "unknown in skins.rc:" << Listed(extra);
  // The icons are split between two fragments, and together these ids must match skins::kIcons.
  EXPECT_EQ(FragmentIds("skins.rc", "ICON", "ico"), std::set<int>{2003});
  EXPECT_EQ(FragmentIds("shell_icons.rc", "ICON", "ico"), (std::set<int>{128, 129, 130}));
}

TEST(Skins, IconsHoldSixteenAndThirtyTwo) {
  for (int id : skins::kIcons) {
    SCOPED_TRACE(id);
    const auto b = ReadFile(kDir + "/" + std::to_string(id) + ".ico");
    ASSERT_GE(b.size(), 6u);
    ASSERT_EQ(U16(b, 0), 0u);
    ASSERT_EQ(U16(b, 2), 1u);  // icon, not cursor
    const uint32_t count = U16(b, 4);
    // The directory takes 6 bytes plus 16 for each image, 38 for two, and must be present before
    // the loop reads its entries.
    ASSERT_GE(b.size(), 6 + 16 * count);
    std::set<int> sizes;
    for (uint32_t i = 0; i < count; ++i) {
      // Within an entry, bytes 0 and 1 are width and height, 8 holds the data length and 12 its
      // file offset. The second entry starts at 22, so its length is at 30 and its offset at 34.
      const size_t e = 6 + 16 * i;
      const uint32_t bytes = U32(b, e + 8), offset = U32(b, e + 12);
      // Added in 64 bits, because a 32-bit sum of a large offset and length could wrap round to a
      // small number and pass.
      EXPECT_LE(uint64_t{offset} + bytes, b.size()) << "image " << i << " runs past the file";
      EXPECT_EQ(b[e], b[e + 1]) << "square";
      sizes.insert(b[e]);
    }
    EXPECT_EQ(sizes, std::set<int>(std::begin(skins::kIconSizes), std::end(skins::kIconSizes)));
  }
}

// ---- layouts built from the sizes read back from the files

struct Rect {
  int x, y, w, h;
  // The right and bottom edges are exclusive: they name the first pixel outside the rectangle.
  int right() const { return x + w; }
  int bottom() const { return y + h; }
};

// Strict comparisons, so rectangles that only touch do not overlap: one that ends at x = 10 and
// one that starts there are apart.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
// Shared edges count as inside, so a piece may fill its container exactly.
bool Inside(const Rect& in, const Rect& out) {
  return in.x >= out.x && in.y >= out.y && in.right() <= out.right() && in.bottom() <= out.bottom();
}

// Reads a file on the first request and keeps its size for the rest of the run. A bitmap that
// ReadBmp refuses is kept as 0 x 0.
Size Bmp(int id) {
  static std::map<int, Size> read;
  const auto found = read.find(id);
  if (found != read.end()) return found->second;
  return read[id] = ReadBmp(kDir + "/" + std::to_string(id) + ".bmp").size;
}
Rect At(int x, int y, int id) { return {x, y, Bmp(id).w, Bmp(id).h}; }

void ExpectApart(const std::vector<std::pair<std::string, Rect>>& items) {
  // Starting j after i compares each pair once and no rectangle with itself. The names in the
  // message tell which two collide.
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      EXPECT_FALSE(Overlap(items[i].second, items[j].second)) << items[i].first << " on " << items[j].first;
}

// The toolbar's client at its template size with the smallest and the usual dialog
// units (1.5 and 2 pixels each way).
class ToolbarLayout : public testing::TestWithParam<Size> {};

TEST_P(ToolbarLayout, ControlsAndPaintedPiecesDoNotOverlap) {
  // R and B are the right and bottom edges, so positions written from them follow the client when
  // its size changes.
  const int W = GetParam().w, H = GetParam().h, R = W, B = H;
  // The two sums, 16 + 15 = 31 and 87 + 18 = 105, are what the preview frame and the bottom band
  // take from the client. The last two checks of this test subtract the same numbers.
  EXPECT_EQ(Bmp(2021).w + Bmp(2022).w, 31);
  EXPECT_EQ(Bmp(2019).h + Bmp(2020).h, 105);
  EXPECT_EQ(Bmp(2017).h, Bmp(2019).h);  // the band covers the blue fill everywhere
  EXPECT_EQ(Bmp(2018).h, Bmp(2019).h);
  EXPECT_LE(Bmp(2017).w + Bmp(2018).w, W);
  for (int a : {2037, 2041, 2045}) EXPECT_EQ(Bmp(a).h, Bmp(2037).h);

  // The order matters: the seek bar is fetched again below as items[2]. In the 426 x 218 client it
  // starts at (169, 160) and is 218 wide, ending at x = 387.
  std::vector<std::pair<std::string, Rect>> items = {
      {"3018", At(20, B - 70, 2037)},
      {"3017", At(77, B - 70, 2045)},
      {"seek bar", {169, H - 58, R - 208, Bmp(2066).h}},
      {"lamp", At((W - Bmp(2024).w) / 2, B - 10 - Bmp(2024).h, 2024)},
      {"plate 2068", At(89, B - Bmp(2068).h, 2068)},
  };
  // In the smaller client, B = 218, the 20-pixel faces start at 147, 170 and 193 and end at 213,
  // inside the client.
  int y = B - 71;
  for (int id : {2049, 2053, 2057}) {  // 3026, 3019, 3020 downwards, 3-pixel gaps
    items.push_back({std::to_string(id), At(130, y, id)});
    y += Bmp(id).h + 3;
  }
  // In the smaller client the 36-pixel faces start at 286, 329 and 372, and the last ends at 408
  // of 426.
  int x = R - 140;
  for (int id : {2023, 2030, 2033}) {  // 3022, 3025, 3021 to the right, 7 pixels apart
    items.push_back({std::to_string(id), At(x, B - 27, id)});
    x += Bmp(id).w + 7;
  }
  const Rect band{0, H - Bmp(2019).h, W, Bmp(2019).h};
  for (const auto& [name, r] : items) EXPECT_TRUE(Inside(r, band)) << name << " leaves the bottom band";
  ExpectApart(items);

  // The seek band holds the seek bar and the time text; the column stays left of it.
  const Rect seekBand{149, B - 71, R - 20 - 149, Bmp(2062).h};
  EXPECT_EQ(Bmp(2061).h, Bmp(2062).h);
  EXPECT_EQ(Bmp(2063).h, Bmp(2062).h);
  // The two end pieces must fit without meeting: in the smaller client they reach 149 + 20 + 19 =
  // 188, well short of 406.
  EXPECT_LE(149 + Bmp(2061).w + Bmp(2063).w, R - 20);
  // Starts directly under the seek bar. In the smaller client it covers y from 171 to 182, while
  // the band ends at 185.
  const Rect timeText{R - 135, H - 58 + Bmp(2066).h, 103, 11};
  EXPECT_TRUE(Inside(items[2].second, seekBand));
  EXPECT_TRUE(Inside(timeText, seekBand));
  for (const auto& [name, r] : items) {
    // The seek bar lies in this band on purpose. The tightest neighbour is the button column,
    // which ends at 130 + 18 = 148, one pixel before the band.
    if (name != "seek bar") {
      EXPECT_FALSE(Overlap(r, seekBand)) << name << " on the seek band";
    }
  }

  // Slider pieces: the bar takes the channel's height; caps, thumb and fill fit it.
  for (int id : {2064, 2065, 2067}) EXPECT_EQ(Bmp(id).h, Bmp(2066).h) << id;
  // An 11-pixel channel less the margins leaves the 2-pixel fill.
  EXPECT_EQ(Bmp(2069).h, Bmp(2066).h - 4 - 5);  // fill margins: top 4, bottom 5

  // The idle picture fits the preview area.
  EXPECT_LE(Bmp(2010).w, W - 31);
  // The smaller client is the tight case: 218 - 105 leaves 113 rows for a picture 96 high.
  EXPECT_LE(Bmp(2010).h, H - 105);
}

// Both sizes come from one template of 284 x 145 units: times 1.5 gives 426 x 217.5, rounded up to
// 218, and times 2 gives 568 x 290.
INSTANTIATE_TEST_SUITE_P(Sizes, ToolbarLayout, testing::Values(Size{426, 218}, Size{568, 290}));

TEST(Skins, FaceSetsShareTheirSize) {
  const std::vector<std::vector<int>> sets = {{2037, 2038, 2039, 2040, 2041, 2042, 2043, 2044},
                                              {2045, 2046, 2047, 2048},
                                              {2049, 2050, 2051, 2052},
                                              {2053, 2054, 2055, 2056},
                                              {2057, 2058, 2059, 2060},
                                              {2023, 2026, 2027, 2028},
                                              {2029, 2030, 2031, 2032},
                                              {2033, 2034, 2035, 2036},
                                              {2072, 2073, 2074},
                                              {2075, 2076, 2077},
                                              {2078, 2079, 2080},
                                              {2081, 2082, 2083},
                                              {2122, 2123, 2124},
                                              {2125, 2126, 2127},
                                              {2117, 2118, 2119}};
  for (const auto& set : sets) {
    for (int id : set) {
      // Comparing with the first member is enough to make a whole set equal, so one face can
      // replace another without moving anything beside it.
      EXPECT_EQ(Bmp(id).w, Bmp(set[0]).w) << id;
      EXPECT_EQ(Bmp(id).h, Bmp(set[0]).h) << id;
    }
  }
}

TEST(Skins, WizardFrameButtonsStayOffThePage) {
  const Rect frame{0, 0, Bmp(2070).w, Bmp(2070).h};
  // The page ends at 20 + 658 = 678 across and 37 + 358 = 395 down. That leaves 11 pixels above
  // the lower buttons at 406, and the button at y = 3 ends at 27, above the page.
  const Rect page{20, 37, Bmp(2071).w, Bmp(2071).h};
  EXPECT_TRUE(Inside(page, frame));
  for (int normal : {2075, 2124}) {  // the full wizard and the one-page dialog
    SCOPED_TRACE(normal);
    // The second button's bitmap goes with the first: 2075 pairs with 2078, and 2124 with 2127.
    const int second = normal == 2075 ? 2078 : 2127;
    const std::vector<std::pair<std::string, Rect>> items = {{"page", page},
                                                             {"3001", At(146, 406, 2072)},
                                                             {"1", At(304, 406, normal)},
                                                             {"2", At(462, 406, second)},
                                                             {"3054", At(654, 3, 2081)}};
    for (const auto& [name, r] : items) EXPECT_TRUE(Inside(r, frame)) << name;
    ExpectApart(items);
  }
  // With equal sizes, the page rectangle checked above holds for either background.
  EXPECT_EQ(Bmp(2121).w, Bmp(2071).w);
  EXPECT_EQ(Bmp(2121).h, Bmp(2071).h);
}

TEST(Skins, PageChoiceButtonsClearThePictureAndTexts) {
  const Rect page{0, 0, Bmp(2071).w, Bmp(2071).h};
  // Spans x from 429 to 653 and y from 87 to 270, leaving 7 rows before the caption at 277. A 214
  // x 175 picture at (434, 91) keeps a margin of 5 pixels at the sides and 4 above and below.
  const Rect box = At(429, 87, 2084);
  const Rect heading{16, 24, 637 - 16, 20};
  const Rect caption{419, 277, 648 - 419, 12};
  for (int picture : {2094, 2095, 2096, 2097, 2098, 2105, 2106, 2107})
    EXPECT_TRUE(Inside(At(434, 91, picture), box)) << picture;
  EXPECT_TRUE(Inside(box, page));
  EXPECT_TRUE(Inside(caption, page));
  EXPECT_FALSE(Overlap(box, caption));

  // The numbers are the tops of the 78-pixel buttons. With three of them, 68 runs to 146, 156 to
  // 234 and 246 to 324, so they stay 10 and 12 rows apart.
  const std::vector<std::pair<std::string, std::vector<int>>> pages = {
      {"2002", {110, 207}}, {"2003", {68, 156, 246}}, {"2004", {68, 156, 246}}};
  for (const auto& [name, ys] : pages) {
    SCOPED_TRACE(name);
    std::vector<std::pair<std::string, Rect>> items = {
        {"picture box", box}, {"heading", heading}, {"caption", caption}};
    if (name == "2002") items.push_back({"note", {0, 332, page.w, 14}});
    // This line of text ends at 62, six rows above the first button.
    if (name == "2004") items.push_back({"method caption", {0, 50, page.w, 12}});
    for (int y : ys) {
      // The button ends at 17 + 396 = 413, which leaves 16 pixels before the picture box at 429.
      const Rect button = At(17, y, 2085);
      EXPECT_TRUE(Inside(button, page));
      items.push_back({"button at " + std::to_string(y), button});
    }
    ExpectApart(items);
  }
}

}  // namespace
