// The request bytes and the error conversion of Ivrel, as plain functions: built natively
// under the sanitizers and for Windows.
#include "drivercam/ks_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace halvik {
namespace {

// A driver reply in which every byte differs from its neighbours, so a stray write shows.
VideoDataRange Pattern() {
  VideoDataRange range{};
  // Adding 37 modulo 256 gives 11, 48, 85 and so on, and no value returns until 256 bytes later,
  // so neighbours differ and a field written a few bytes off cannot blend in.
  for (std::size_t i = 0; i < range.size(); ++i) range[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return range;
}

// The offset counts from the start of the range, and the value's bits above the given size are
// dropped when With writes it.
struct Field {
  std::size_t offset;
  std::size_t size;  // 4 or 8 bytes, little-endian
  std::uint64_t value;
};

// Takes the range by value, so the caller's copy stays as it was. Bytes go in lowest first: 640 at
// offset 260 is stored as 0x80, 0x02, 0, 0.
VideoDataRange With(VideoDataRange range, const std::vector<Field>& fields) {
  for (const Field& f : fields)
    for (std::size_t i = 0; i < f.size; ++i)
      range[f.offset + i] = static_cast<std::uint8_t>(f.value >> (8 * i));
  return range;
}

// Lists every byte that differs, so a failure names the offsets.
std::string Differences(const VideoDataRange& actual, const VideoDataRange& expected) {
  // Stays empty when the two ranges are equal, which is what the tests compare against; each entry
  // reads offset, actual byte, expected byte.
  std::string text;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i])
      text += " @" + std::to_string(i) + ":" + std::to_string(actual[i]) + "!=" + std::to_string(expected[i]);
  return text;
}

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters. The
// cast comes before the shift because a byte of 0x80 or more, moved up by 24 as an int, would
// reach the sign bit.
std::uint32_t U32At(const VideoDataRange& range, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(range[offset + i]) << (8 * i);
  return value;
}

TEST(KsRequest, PropertyHeaderIsSetIdentifierIdAndFlags) {
  const PropertyHeader expected = {0xEF, 0x35, 0xFE, 0xCD, 0x0A, 0xB5, 0x14, 0x46, 0xA0, 0x7C, 0x39, 0x1E,
                                   0x74, 0x55, 0xF0, 0x7E, 2,    0,    0,    0,    1,    0,    0,    0};
  EXPECT_EQ(BuildPropertyHeader(kPropertyFormat, kPropertyTypeGet), expected);

  // Only the request type differs from the header above, so byte 16 keeps the id 2 while byte 20
  // goes from 1 to 2.
  const PropertyHeader set = BuildPropertyHeader(kPropertyFormat, kPropertyTypeSet);
  EXPECT_EQ(set[16], 2);
  EXPECT_EQ(set[20], 2);
  EXPECT_EQ(kIoctlKsProperty, 0x2F0003u);
}

TEST(KsRequest, FrameRequestIsHeaderThenTheInfoUnchanged) {
  std::array<std::uint8_t, kFrameInfoSize> info{};
  // Multiplying by 3 modulo 256 gives 88 distinct bytes, starting 0xA5, 0xA6, 0xA3, so a shifted
  // or reordered copy is noticed.
  for (std::size_t i = 0; i < info.size(); ++i) info[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 3));

  const FrameRequest request = BuildFrameRequest(info);
  // Must hold before the loops below run, since they index the request up to byte 111.
  ASSERT_EQ(request.size(), 112u);
  const PropertyHeader header = BuildPropertyHeader(1, 2);
  for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(request[i], header[i]) << "header byte " << i;
  EXPECT_EQ(request[16], 1) << "DRIVERCAM_PROPERTY_FRAME";
  EXPECT_EQ(request[20], 2) << "KSPROPERTY_TYPE_SET";
  for (std::size_t i = 0; i < 88; ++i) EXPECT_EQ(request[24 + i], info[i]) << "info byte " << i;
}

TEST(KsRequest, FormatWithoutLimitsChangesOnlyTheVideoInfoFields) {
  VideoDataRange range = Pattern();
  // With 640x480 at 30 fps, the image size is 640 * 480 * 3 = 921,600, offset 240 gets that times
  // 30, and the duration is 10,000,000 / 30 rounded down. The zero limits must leave offsets 116,
  // 148 and 204 as the pattern had them.
  ASSERT_TRUE(ApplyFormat(range, {640, 480, 30, 0, 0}));
  // clang-format off
  const std::vector<Field> changed = {
      {240, 4, 27'648'000},  // bit rate
      {248, 8, 333'333},     // frame duration, upper half 0
      {260, 4, 640},         // width
      {264, 4, 480},         // height
      {276, 4, 921'600},     // image size
  };
  // clang-format on
  const VideoDataRange expected = With(Pattern(), changed);
  EXPECT_EQ(Differences(range, expected), "");
}

TEST(KsRequest, FormatWithLimitsAlsoChangesCroppingOutputAndBitsPerSecond) {
  VideoDataRange range = Pattern();
  // The limits feed only the maximum fields: 1920 * 1080 * 24 * 30 = 1,492,992,000. The image size
  // still comes from the format itself, 1280 * 720 * 3 = 2,764,800.
  ASSERT_TRUE(ApplyFormat(range, {1280, 720, 30, 1920, 1080}));
  // clang-format off
  const std::vector<Field> changed = {
      {116, 4, 1920},           // maximum cropping size
      {120, 4, 1080},
      {148, 4, 1920},           // maximum output size
      {152, 4, 1080},
      {204, 4, 1'492'992'000},  // maximum bits per second
      {240, 4, 82'944'000},     // bit rate
      {248, 8, 333'333},        // frame duration
      {260, 4, 1280},           // width
      {264, 4, 720},            // height
      {276, 4, 2'764'800},      // image size
  };
  // clang-format on
  const VideoDataRange expected = With(Pattern(), changed);
  EXPECT_EQ(Differences(range, expected), "");
}

TEST(KsRequest, OneLimitAloneKeepsTheDriversLimits) {
  // Both limits must be non-zero to take effect, so each case sets just one and expects the same
  // five fields as with none.
  for (const DriverCamFormat format :
       {DriverCamFormat{320, 240, 15, 1920, 0}, DriverCamFormat{320, 240, 15, 0, 1080}}) {
    VideoDataRange range = Pattern();
    ASSERT_TRUE(ApplyFormat(range, format));
    const VideoDataRange expected = With(
        Pattern(), {{240, 4, 3'456'000}, {248, 8, 666'666}, {260, 4, 320}, {264, 4, 240}, {276, 4, 230'400}});
    EXPECT_EQ(Differences(range, expected), "") << format.maxWidth << "x" << format.maxHeight;
  }
}

TEST(KsRequest, FrameDurationIsAnUnsignedDivisionWithUpperHalfZero) {
  struct Case {
    std::int32_t fps;
    std::uint64_t duration;
  } cases[] = {{1, 10'000'000}, {7, 1'428'571}, {60, 166'666}, {0x7FFFFFFF, 0}};
  for (const Case& c : cases) {
    VideoDataRange range{};
    // Starting from all ones makes an upper half that was not cleared show up. The largest fps
    // divides 10,000,000 down to 0.
    range.fill(0xFF);
    ASSERT_TRUE(ApplyFormat(range, {2, 2, c.fps, 0, 0}));
    // Built from the changed range itself, so only the eight duration bytes are really compared
    // here.
    const VideoDataRange expected = With(range, {{248, 8, c.duration}});
    EXPECT_EQ(Differences(range, expected), "") << "fps " << c.fps;
  }
}

TEST(KsRequest, LargeAndNegativeSizesWrapInThirtyTwoBits) {
  VideoDataRange range{};
  ASSERT_TRUE(ApplyFormat(range, {100'000, 100'000, 60, -1, 70'000}));
  // The expected products are computed in 64 bits and then cut to 32: the image size
  // 30,000,000,000 becomes 4,230,196,224. The limit of -1 counts as set and enters its product as
  // 0xFFFFFFFF.
  EXPECT_EQ(U32At(range, 240), static_cast<std::uint32_t>(100'000ull * 100'000 * 60 * 3));
  EXPECT_EQ(U32At(range, 276), static_cast<std::uint32_t>(100'000ull * 100'000 * 3));
  EXPECT_EQ(U32At(range, 116), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(range, 204), static_cast<std::uint32_t>(24ull * 60 * 0xFFFFFFFFull * 70'000));

  ASSERT_TRUE(ApplyFormat(range, {-640, -480, 30, 0, 0}));
  EXPECT_EQ(U32At(range, 260), static_cast<std::uint32_t>(-640));
  EXPECT_EQ(U32At(range, 264), static_cast<std::uint32_t>(-480));
}

TEST(KsRequest, NonPositiveFpsChangesNothing) {
  for (const std::int32_t fps : {0, -1, INT32_MIN}) {
    VideoDataRange range = Pattern();
    // Valid limits are passed too, so a refusal that came only after the maximum fields were
    // written would be caught.
    EXPECT_FALSE(ApplyFormat(range, {640, 480, fps, 1920, 1080}));
    EXPECT_EQ(Differences(range, Pattern()), "") << "fps " << fps;
  }
}

TEST(KsRequest, LastErrorConversion) {
  struct Case {
    std::uint32_t error;
    std::uint32_t result;
  } cases[] = {
      {0, 0},                    // no error stays 0 (S_OK)
      {5, 0x80070005},           // ERROR_ACCESS_DENIED
      {6, 0x80070006},           // ERROR_INVALID_HANDLE
      {50, 0x80070032},          // ERROR_NOT_SUPPORTED
      {1167, 0x8007048F},        // ERROR_DEVICE_NOT_CONNECTED
      {0x12345, 0x80072345},     // only the low 16 bits
      {0x7FFFFFFF, 0x8007FFFF},  // largest positive
      {0x80004005, 0x80004005},  // negative: already an HRESULT, unchanged
      {0xC0000001, 0xC0000001},  // negative
      {0xFFFFFFFF, 0xFFFFFFFF},  // -1
  };
  // Compared as unsigned so the table can hold the plain hex codes. For example, 0x12345 keeps
  // 0x2345 and gains 0x80070000.
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<std::uint32_t>(HResultFromLastError(c.error)), c.result) << "error " << c.error;
}

}  // namespace
}  // namespace halvik
