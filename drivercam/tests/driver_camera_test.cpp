// Ivrel's core over the stand-in system: the device search step by step in its fixed order,
// the exact request bytes, and how each failure becomes the result.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <ks.h>
// clang-format on

#include <string>
#include <vector>

#include "drivercam/driver_camera.h"
#include "drivercam/ks_request.h"
#include "drivercam/tests/fake_device_system.h"

namespace halvik {
namespace {

using test::CFakeDeviceSystem;
using test::FakeInterface;
using test::IoReply;
using Calls = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// The fake hands these paths back character for character, so a test can compare the opened path
// as a whole.
const wchar_t kDriverPath[] = L"\\\\?\\root#media#0001#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\quorvex";
const wchar_t kWebcamPath[] =
    L"\\\\?\\usb#vid_046d&pid_0825#5&1a2b#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

// Sets the service and the path and leaves the other fields at their defaults, so a test changes
// just the one behaviour it is about.
FakeInterface Interface(const wchar_t* service, const wchar_t* path) {
  FakeInterface fake;
  fake.service = service;
  fake.path = path;
  return fake;
}

// Built with the library's own header function. Comparisons against it therefore show which id and
// flags were sent, not whether the header layout itself is right.
Bytes HeaderBytes(std::uint32_t id, std::uint32_t flags) {
  const PropertyHeader header = BuildPropertyHeader(id, flags);
  return Bytes(header.begin(), header.end());
}

// The factor 37 is odd, so any 256 neighbouring bytes all differ: byte 0 is 11, byte 7 is 270 -
// 256 = 14. A byte that was moved or overwritten by mistake shows up in the comparison.
Bytes Pattern() {
  Bytes bytes(296);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

// Writes a little-endian 32-bit value; a test never writes past the data range.
void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // The last offset that passes is 292 in a 296-byte range. Beyond it the test fails with a
  // message instead of writing outside the vector.
  if (offset + 4 > bytes.size()) {
    ADD_FAILURE() << "offset " << offset << " outside the data range";
    return;
  }
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The driver's reply with the fields of a format without limits written into it.
Bytes WithFormat(Bytes bytes, std::uint32_t width, std::uint32_t height, std::uint32_t bitRate,
                 std::uint32_t duration, std::uint32_t imageSize) {
  // The offsets are written as plain numbers and not taken from range_offset, so a changed
  // constant in the library makes the comparison fail. The bytes arrive by value, which leaves the
  // caller's copy as it was.
  PutU32(bytes, 240, bitRate);
  PutU32(bytes, 248, duration);
  PutU32(bytes, 252, 0);  // upper half of the 64-bit frame duration
  PutU32(bytes, 260, width);
  PutU32(bytes, 264, height);
  PutU32(bytes, 276, imageSize);
  return bytes;
}

// Holds one fake system per test. Tests that loop over cases create a local system instead,
// because the call log and the scripted state would otherwise carry over from case to case.
class DriverCameraTest : public ::testing::Test {
 protected:
  // Looks at the member system alone. A test with a local system has to check its breaches itself.
  void TearDown() override {
    EXPECT_EQ(system_.breaches, Calls{}) << "the library broke a rule of the system functions";
    // A leftover reply means fewer requests were sent than the test scripted. The opposite goes
    // unnoticed here, since the fake answers extra requests with a default reply, so tests also
    // count the requests.
    EXPECT_EQ(system_.replies.size(), 0u) << "scripted replies left unused";
  }

  HANDLE Open() { return OpenDriverCamera(system_); }

  CFakeDeviceSystem system_;
};

// --- Device search -------------------------------------------------------------------

TEST_F(DriverCameraTest, SecondCaptureDeviceOpenedWhenTheFirstRunsAnotherService) {
  system_.interfaces = {Interface(L"usbvideo", kWebcamPath), Interface(L"Quorvex", kDriverPath)};

  EXPECT_EQ(Open(), CFakeDeviceSystem::kDevice);

  EXPECT_TRUE(IsEqualGUID(system_.classDevsCategory, KSCATEGORY_CAPTURE));
  EXPECT_EQ(system_.classDevsFlags, static_cast<DWORD>(DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  // There is no "Detail 0", as the path is asked for only once the service name has matched.
  // "Destroy" stands before "Open": the information set is released first, and the path must have
  // been copied out by then.
  EXPECT_EQ(system_.calls, (Calls{"GetClassDevs", "Enum 0", "DetailSize 0", "Service 0", "Enum 1",
                                  "DetailSize 1", "Service 1", "Detail 1", "Destroy", "Open"}));
  ASSERT_EQ(system_.opens.size(), 1u);
  const CFakeDeviceSystem::OpenCall& open = system_.opens[0];
  EXPECT_EQ(open.path, kDriverPath);
  EXPECT_EQ(open.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
  EXPECT_EQ(open.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_EQ(open.disposition, static_cast<DWORD>(OPEN_EXISTING));
  EXPECT_EQ(open.attributes, 0u);
  EXPECT_EQ(system_.setsDestroyed, 1);
}

TEST_F(DriverCameraTest, FirstMatchingInterfaceWins) {
  system_.interfaces = {Interface(L"Quorvex", kDriverPath), Interface(L"Quorvex", L"\\\\?\\second")};
  EXPECT_EQ(Open(), CFakeDeviceSystem::kDevice);
  ASSERT_EQ(system_.opens.size(), 1u);
  EXPECT_EQ(system_.opens[0].path, kDriverPath);
  // No "Enum 1" follows the match, so the second interface is not even looked at.
  EXPECT_EQ(system_.calls,
            (Calls{"GetClassDevs", "Enum 0", "DetailSize 0", "Service 0", "Detail 0", "Destroy", "Open"}));
}

TEST_F(DriverCameraTest, UnreadableInterfaceBeforeTheDriversEndsTheSearch) {
  // The one useful answer to a size request is a failure with ERROR_INSUFFICIENT_BUFFER and a size
  // above 0. These three cases each miss one part of that.
  struct Case {
    const char* what;
    FakeInterface::SizeQuery sizeQuery;
  } cases[] = {
      {"size request fails with another error", FakeInterface::SizeQuery::kOtherError},
      {"size request succeeds without a buffer", FakeInterface::SizeQuery::kSucceeds},
      {"size request reports 0 bytes", FakeInterface::SizeQuery::kZeroSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeDeviceSystem system;
    FakeInterface broken = Interface(L"usbvideo", kWebcamPath);
    broken.sizeQuery = c.sizeQuery;
    system.interfaces = {broken, Interface(L"Quorvex", kDriverPath)};

    EXPECT_EQ(OpenDriverCamera(system), nullptr);
    // The list stops before "Service 0" and "Enum 1": the valid driver interface at index 1 is not
    // reached, yet the set is still destroyed.
    EXPECT_EQ(system.calls, (Calls{"GetClassDevs", "Enum 0", "DetailSize 0", "Destroy"}));
    EXPECT_EQ(system.breaches, Calls{});
  }
}

TEST_F(DriverCameraTest, ServiceNameMatchesOnlyInExactLetterCase) {
  // "Quorve" and "Quorvexx" show that neither a shorter name nor a longer one with the same
  // beginning is accepted, and the trailing space that nothing is trimmed.
  for (const wchar_t* name : {L"quorvex", L"QUORVEX", L"QuorVex", L"Quorvex ", L"Quorvexx", L"Quorve", L""}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    CFakeDeviceSystem system;
    system.interfaces = {Interface(name, kDriverPath)};
    EXPECT_EQ(OpenDriverCamera(system), nullptr);
    // A different name leads on to "Enum 1", where the list of one interface ends and the search
    // with it.
    EXPECT_EQ(system.calls,
              (Calls{"GetClassDevs", "Enum 0", "DetailSize 0", "Service 0", "Enum 1", "Destroy"}));
    EXPECT_TRUE(system.opens.empty());
    EXPECT_EQ(system.breaches, Calls{});
  }
}

TEST_F(DriverCameraTest, ServiceNameFillingTheWholeBufferIsNotReadPastIt) {
  FakeInterface fake = Interface(L"", kDriverPath);
  // "Quorvex" with no terminator, then 'x' up to the 260th byte.
  const std::wstring name = std::wstring(L"Quorvex") + std::wstring(130 - 7, L'x');
  // Raw bytes replace the service string in the fake, which would otherwise add a terminator. With
  // two-byte characters, 7 + 123 = 130 of them make exactly 260 bytes.
  fake.serviceBytes.assign(reinterpret_cast<const BYTE*>(name.data()),
                           reinterpret_cast<const BYTE*>(name.data()) + name.size() * sizeof(wchar_t));
  ASSERT_EQ(fake.serviceBytes.size(), 260u);
  system_.interfaces = {fake};
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(DriverCameraTest, NoCaptureInterfaceGivesNoDevice) {
  EXPECT_EQ(Open(), nullptr);
  // Index 0 is already past the end of the empty list. The set was obtained all the same and has
  // to be destroyed.
  EXPECT_EQ(system_.calls, (Calls{"GetClassDevs", "Enum 0", "Destroy"}));
}

TEST_F(DriverCameraTest, NoInformationSetGivesNoDeviceAndNothingToDestroy) {
  system_.classDevsFail = true;
  system_.interfaces = {Interface(L"Quorvex", kDriverPath)};
  EXPECT_EQ(Open(), nullptr);
  // Without a set there is nothing to release, and destroying the invalid handle would be recorded
  // as a breach.
  EXPECT_EQ(system_.calls, Calls{"GetClassDevs"});
}

// A name that cannot be read is treated differently from a name that does not match: the search
// ends at index 0 although the driver's interface comes next.
TEST_F(DriverCameraTest, UnreadableServiceNameEndsTheSearch) {
  FakeInterface broken = Interface(L"usbvideo", kWebcamPath);
  broken.serviceFails = true;
  system_.interfaces = {broken, Interface(L"Quorvex", kDriverPath)};
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(system_.calls, (Calls{"GetClassDevs", "Enum 0", "DetailSize 0", "Service 0", "Destroy"}));
}

// Here the matching interface was found and only its path cannot be fetched. The set must still be
// released, and no open may follow.
TEST_F(DriverCameraTest, FailingDetailOfTheDriversInterfaceGivesNoDevice) {
  FakeInterface driver = Interface(L"Quorvex", kDriverPath);
  driver.detailFails = true;
  system_.interfaces = {driver};
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(system_.calls,
            (Calls{"GetClassDevs", "Enum 0", "DetailSize 0", "Service 0", "Detail 0", "Destroy"}));
}

// The path has been read by the time the set is destroyed, but the failure still discards it. The
// fake counts the set as destroyed even when it reports failure, and a second attempt would appear
// as a breach in TearDown.
TEST_F(DriverCameraTest, FailingDestroyOfTheSetFailsTheSearch) {
  system_.interfaces = {Interface(L"Quorvex", kDriverPath)};
  system_.destroyFails = true;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(system_.setsDestroyed, 1) << "destroyed once, not again on the way out";
  EXPECT_TRUE(system_.opens.empty());
}

// The system reports a failed open as INVALID_HANDLE_VALUE, while callers of the library are
// promised null, so the value has to be converted.
TEST_F(DriverCameraTest, DeviceThatCannotBeOpenedGivesNull) {
  system_.interfaces = {Interface(L"Quorvex", kDriverPath)};
  system_.openResult = INVALID_HANDLE_VALUE;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(system_.opens.size(), 1u);
}

// The path buffer sits between guards, so any write past its 261 characters shows.
struct GuardedPath {
  // The three arrays have the same element type and follow one another in declaration order, so
  // the guards touch the buffer on both sides. The path starts zeroed, as FindDevicePath requires
  // of its caller.
  wchar_t before[4] = {L'G', L'G', L'G', L'G'};
  wchar_t path[kDevicePathChars] = {};
  wchar_t after[4] = {L'G', L'G', L'G', L'G'};
  bool GuardsIntact() const {
    for (int i = 0; i < 4; ++i)
      if (before[i] != L'G' || after[i] != L'G') return false;
    return true;
  }
};

TEST_F(DriverCameraTest, PathOfTwoHundredSixtyCharactersIsCopiedWhole) {
  // 4 characters of prefix and 256 more make 260, the longest path that fits. Its terminator takes
  // index 260, the last of the 261 elements.
  const std::wstring longest = L"\\\\?\\" + std::wstring(256, L'p');
  ASSERT_EQ(longest.size(), 260u);
  system_.interfaces = {Interface(L"Quorvex", longest.c_str())};
  GuardedPath buffer;
  EXPECT_TRUE(FindDevicePath(system_, buffer.path));
  EXPECT_EQ(std::wstring(buffer.path), longest);
  EXPECT_EQ(buffer.path[260], L'\0');
  EXPECT_TRUE(buffer.GuardsIntact());
}

TEST_F(DriverCameraTest, LongerPathIsRefusedNotTruncated) {
  for (const bool unterminated : {false, true}) {
    SCOPED_TRACE(unterminated ? "unterminated" : "terminated");
    CFakeDeviceSystem system;
    // 4 + 257 = 261 characters would fill the buffer and leave no room for a terminator.
    // Unterminated, this path needs 261 characters of detail, just as a terminated path of 260
    // does, so the reported size alone cannot tell the refused path from the accepted one.
    FakeInterface driver = Interface(L"Quorvex", (L"\\\\?\\" + std::wstring(257, L'p')).c_str());
    driver.pathUnterminated = unterminated;
    system.interfaces = {driver};
    GuardedPath buffer;
    EXPECT_FALSE(FindDevicePath(system, buffer.path));
    EXPECT_EQ(std::wstring(buffer.path), L"") << "a refused path is not copied in part";
    EXPECT_TRUE(buffer.GuardsIntact());
    // Has to come before the call to OpenDriverCamera, which runs a second search and destroys
    // another set.
    EXPECT_EQ(system.setsDestroyed, 1);
    EXPECT_EQ(OpenDriverCamera(system), nullptr);
    EXPECT_TRUE(system.opens.empty());
    EXPECT_EQ(system.breaches, Calls{});
  }
}

// The detail ends with the last character of the path and holds no terminator. The length must
// therefore come from the reported size; a search for the terminator alone would run past the
// buffer.
TEST_F(DriverCameraTest, UnterminatedPathIsReadOnlyWithinTheDetail) {
  FakeInterface driver = Interface(L"Quorvex", kDriverPath);
  driver.pathUnterminated = true;
  system_.interfaces = {driver};
  GuardedPath buffer;
  EXPECT_TRUE(FindDevicePath(system_, buffer.path));
  EXPECT_EQ(std::wstring(buffer.path), kDriverPath);
  EXPECT_TRUE(buffer.GuardsIntact());
}

TEST_F(DriverCameraTest, ReportedDetailSizesOutsideAPathsRangeAreSafe) {
  // In both cases the service name is read before the odd size has any effect. With 2 bytes the
  // detail request is still made and the fake rejects it as too small; with the huge size that
  // request is missing from the calls.
  struct Case {
    const char* what;
    DWORD reportedSize;
    Calls calls;
  } cases[] = {
      {"below the fixed part: the buffer still holds the size field",
       2,
       {"GetClassDevs", "Enum 0", "DetailSize 0", "Service 0", "Detail 0", "Destroy"}},
      {"beyond any path that fits: refused unread, nothing allocated",
       0x7FFFFFF0,
       {"GetClassDevs", "Enum 0", "DetailSize 0", "Service 0", "Destroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeDeviceSystem system;
    FakeInterface driver = Interface(L"Quorvex", kDriverPath);
    driver.reportedSize = c.reportedSize;
    system.interfaces = {driver};
    EXPECT_EQ(OpenDriverCamera(system), nullptr);
    EXPECT_EQ(system.calls, c.calls);
    EXPECT_EQ(system.breaches, Calls{});
  }
}

// --- IVRA_UnInitialize ---------------------------------------------------------------

TEST_F(DriverCameraTest, CloseNullHandleReturnsOneAndClosesNothing) {
  // Compares with the plain number as well as with S_FALSE, because 1 is the value the library's
  // header promises.
  EXPECT_EQ(CloseDriverCamera(system_, nullptr), 1);
  EXPECT_EQ(CloseDriverCamera(system_, nullptr), S_FALSE);
  // INVALID_HANDLE_VALUE is answered without a system call, which the empty list of closes
  // confirms.
  EXPECT_EQ(CloseDriverCamera(system_, INVALID_HANDLE_VALUE), E_HANDLE);
  EXPECT_TRUE(system_.closes.empty());
}

TEST_F(DriverCameraTest, CloseReturnsOkOrTheConvertedError) {
  EXPECT_EQ(CloseDriverCamera(system_, CFakeDeviceSystem::kDevice), S_OK);
  system_.closeFails = true;
  EXPECT_EQ(CloseDriverCamera(system_, CFakeDeviceSystem::kDevice), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
  // A failure that leaves error 0 converts to 0, and that is S_OK.
  system_.closeError = 0;
  EXPECT_EQ(CloseDriverCamera(system_, CFakeDeviceSystem::kDevice), S_OK) << "a failure without an error";
  // All three attempts reached the system, the two failing ones included.
  EXPECT_EQ(system_.closes, (std::vector<HANDLE>(3, CFakeDeviceSystem::kDevice)));
}

// --- IVRA_SetFormat ------------------------------------------------------------------

TEST_F(DriverCameraTest, FormatWithoutLimits) {
  // One reply is scripted, for the GET. The SET that follows finds the queue empty and gets the
  // fake's default reply.
  system_.replies = {IoReply{true, 0, Pattern(), 296}};
  const DriverCamFormat format{640, 480, 30, 0, 0};
  EXPECT_EQ(SetDriverCameraFormat(system_, CFakeDeviceSystem::kDevice, &format), S_OK);

  ASSERT_EQ(system_.requests.size(), 2u);
  const test::IoRequest& get = system_.requests[0];
  EXPECT_EQ(get.device, CFakeDeviceSystem::kDevice);
  EXPECT_EQ(get.code, 0x2F0003u);
  // The flags come from the platform header, which ties the library's own constants to the
  // platform's values.
  EXPECT_EQ(get.in, HeaderBytes(2, KSPROPERTY_TYPE_GET));
  EXPECT_EQ(get.outSize, 296u);
  EXPECT_EQ(get.outOnEntry, Bytes(296, 0)) << "the reply buffer starts zeroed";

  const test::IoRequest& set = system_.requests[1];
  EXPECT_EQ(set.device, CFakeDeviceSystem::kDevice);
  EXPECT_EQ(set.code, 0x2F0003u);
  EXPECT_EQ(set.in, HeaderBytes(2, KSPROPERTY_TYPE_SET));
  EXPECT_EQ(set.outSize, 296u);
  // 640 * 480 * 3 = 921,600 bytes per image, times 30 is 27,648,000, and 10,000,000 / 30 is
  // 333,333 after truncation. All bytes outside these fields must still be the driver's pattern.
  EXPECT_EQ(set.outOnEntry, WithFormat(Pattern(), 640, 480, 27'648'000, 333'333, 921'600));
}

TEST_F(DriverCameraTest, FormatWithLimits) {
  system_.replies = {IoReply{true, 0, Pattern(), 296}};
  const DriverCamFormat format{1280, 720, 30, 1920, 1080};
  EXPECT_EQ(SetDriverCameraFormat(system_, CFakeDeviceSystem::kDevice, &format), S_OK);

  ASSERT_EQ(system_.requests.size(), 2u);
  // 1280 * 720 * 3 = 2,764,800 and 30 times that is 82,944,000. These depend on the requested
  // size, not on the limits.
  Bytes expected = WithFormat(Pattern(), 1280, 720, 82'944'000, 333'333, 2'764'800);
  PutU32(expected, 116, 1920);  // maximum cropping size
  PutU32(expected, 120, 1080);
  PutU32(expected, 148, 1920);  // maximum output size
  PutU32(expected, 152, 1080);
  // 24 * 30 * 1920 * 1080, computed from the limits and not from the requested size.
  PutU32(expected, 204, 1'492'992'000);
  EXPECT_EQ(system_.requests[1].in, HeaderBytes(2, KSPROPERTY_TYPE_SET));
  EXPECT_EQ(system_.requests[1].outOnEntry, expected);
}

TEST_F(DriverCameraTest, FormatReplyOfTheWrongSizeSetsNothing) {
  // 295 and 297 are the direct neighbours of the right size. The count is scripted apart from the
  // bytes written, so the fake can report 297 although the buffer has 296.
  for (const DWORD size : {0u, 200u, 295u, 297u}) {
    SCOPED_TRACE(size);
    CFakeDeviceSystem system;
    system.replies = {IoReply{true, 0, Pattern(), size}};
    const DriverCamFormat format{640, 480, 30, 0, 0};
    EXPECT_EQ(SetDriverCameraFormat(system, CFakeDeviceSystem::kDevice, &format), E_FAIL);
    EXPECT_EQ(system.requests.size(), 1u) << "only the GET was sent";
  }
}

TEST_F(DriverCameraTest, FailingFormatReadReturnsTheConvertedError) {
  struct Case {
    DWORD error;
    HRESULT result;
  } cases[] = {
      {ERROR_GEN_FAILURE, HRESULT_FROM_WIN32(ERROR_GEN_FAILURE)},
      {ERROR_NOT_SUPPORTED, static_cast<HRESULT>(0x80070032)},
      {0x80004005, E_FAIL},  // negative: returned as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    CFakeDeviceSystem system;
    system.replies = {IoReply{false, c.error, {}, {}}};
    const DriverCamFormat format{640, 480, 30, 0, 0};
    EXPECT_EQ(SetDriverCameraFormat(system, CFakeDeviceSystem::kDevice, &format), c.result);
    EXPECT_EQ(system.requests.size(), 1u);
  }
}

TEST_F(DriverCameraTest, FormatReadFailingWithoutAnErrorGoesOnWithTheBufferAsItIs) {
  // The reply writes part of the buffer and reports a count that is not checked here.
  system_.replies = {IoReply{false, 0, Bytes(8, 0xAB), 12}};
  const DriverCamFormat format{640, 480, 30, 0, 0};
  // Error 0 converts to S_OK, so the failed GET does not stop the call, and the count of 12 does
  // not lead to E_FAIL as it would after a successful GET.
  EXPECT_EQ(SetDriverCameraFormat(system_, CFakeDeviceSystem::kDevice, &format), S_OK);
  ASSERT_EQ(system_.requests.size(), 2u);
  // The request buffer started zeroed and the reply filled 8 bytes, so the rest is 0 apart from
  // the format's fields.
  Bytes expected(296, 0);
  std::fill(expected.begin(), expected.begin() + 8, 0xAB);
  EXPECT_EQ(system_.requests[1].outOnEntry, WithFormat(expected, 640, 480, 27'648'000, 333'333, 921'600));
}

TEST_F(DriverCameraTest, FailingFormatSetReturnsTheConvertedErrorOrOkWithoutOne) {
  // Two calls use two replies each, a GET and then a SET. The first SET fails with error 5, which
  // converts to E_ACCESSDENIED; the second fails with error 0 and so gives S_OK.
  system_.replies = {IoReply{true, 0, Pattern(), 296}, IoReply{false, ERROR_ACCESS_DENIED, {}, {}},
                     IoReply{true, 0, Pattern(), 296}, IoReply{false, 0, {}, {}}};
  const DriverCamFormat format{320, 240, 10, 0, 0};
  EXPECT_EQ(SetDriverCameraFormat(system_, CFakeDeviceSystem::kDevice, &format), E_ACCESSDENIED);
  EXPECT_EQ(SetDriverCameraFormat(system_, CFakeDeviceSystem::kDevice, &format), S_OK);
  EXPECT_EQ(system_.requests.size(), 4u);
}

TEST_F(DriverCameraTest, FormatWithoutPositiveFpsIsRefusedAndNothingSent) {
  // 0 could not be divided by, and -1 taken as unsigned would be 4,294,967,295 frames per second.
  // Not even the GET is sent, so the check precedes all contact with the device.
  for (const std::int32_t fps : {0, -1, -30}) {
    const DriverCamFormat format{640, 480, fps, 0, 0};
    EXPECT_EQ(SetDriverCameraFormat(system_, CFakeDeviceSystem::kDevice, &format), E_INVALIDARG) << fps;
  }
  EXPECT_TRUE(system_.requests.empty());
}

TEST_F(DriverCameraTest, FormatWithNullArgumentsIsRefusedAndNothingSent) {
  const DriverCamFormat format{640, 480, 30, 0, 0};
  EXPECT_EQ(SetDriverCameraFormat(system_, nullptr, &format), E_HANDLE);
  EXPECT_EQ(SetDriverCameraFormat(system_, INVALID_HANDLE_VALUE, &format), E_HANDLE);
  EXPECT_EQ(SetDriverCameraFormat(system_, CFakeDeviceSystem::kDevice, nullptr), E_POINTER);
  // With both arguments null the result shows the order of the checks: the handle comes before the
  // format.
  EXPECT_EQ(SetDriverCameraFormat(system_, nullptr, nullptr), E_HANDLE);
  EXPECT_TRUE(system_.requests.empty());
}

// --- IVRA_SetData --------------------------------------------------------------------

TEST_F(DriverCameraTest, FrameRequestCarriesTheInfoAndTheFrameAsOutput) {
  Bytes info(88);
  // The values run from 200 down to 113 without repeating, so bytes that were swapped or shifted
  // would be noticed.
  for (std::size_t i = 0; i < info.size(); ++i) info[i] = static_cast<std::uint8_t>(200 - i);
  Bytes frame(640 * 480 * 3, 0x42);

  EXPECT_EQ(SetDriverCameraData(system_, CFakeDeviceSystem::kDevice, info.data(), frame.data(),
                                static_cast<DWORD>(frame.size())),
            S_OK);

  ASSERT_EQ(system_.requests.size(), 1u);
  const test::IoRequest& request = system_.requests[0];
  EXPECT_EQ(request.device, CFakeDeviceSystem::kDevice);
  EXPECT_EQ(request.code, 0x2F0003u);
  // 24 bytes of header and 88 of information.
  ASSERT_EQ(request.in.size(), 112u);
  Bytes expected = HeaderBytes(1, KSPROPERTY_TYPE_SET);
  expected.insert(expected.end(), info.begin(), info.end());
  EXPECT_EQ(request.in, expected);
  EXPECT_EQ(request.out, frame.data()) << "the frame is passed in place, not copied";
  EXPECT_EQ(request.outSize, frame.size());
}

TEST_F(DriverCameraTest, FailingFrameRequestReturnsTheConvertedError) {
  // ERROR_DEVICE_NOT_CONNECTED is 1167, or 0x48F, hence 0x8007048F. The second reply fails with
  // error 0, which again comes out as S_OK.
  system_.replies = {IoReply{false, ERROR_DEVICE_NOT_CONNECTED, {}, {}}, IoReply{false, 0, {}, {}}};
  Bytes info(88, 1), frame(16, 2);
  EXPECT_EQ(SetDriverCameraData(system_, CFakeDeviceSystem::kDevice, info.data(), frame.data(), 16),
            static_cast<HRESULT>(0x8007048F));
  EXPECT_EQ(SetDriverCameraData(system_, CFakeDeviceSystem::kDevice, info.data(), frame.data(), 16), S_OK);
}

TEST_F(DriverCameraTest, FrameWithNullArgumentsIsRefusedAndNothingSent) {
  Bytes info(88, 1), frame(16, 2);
  EXPECT_EQ(SetDriverCameraData(system_, nullptr, info.data(), frame.data(), 16), E_HANDLE);
  EXPECT_EQ(SetDriverCameraData(system_, INVALID_HANDLE_VALUE, info.data(), frame.data(), 16), E_HANDLE);
  EXPECT_EQ(SetDriverCameraData(system_, CFakeDeviceSystem::kDevice, nullptr, frame.data(), 16), E_POINTER);
  EXPECT_EQ(SetDriverCameraData(system_, CFakeDeviceSystem::kDevice, info.data(), nullptr, 16), E_POINTER);
  // A size of 0 does not excuse a null frame pointer.
  EXPECT_EQ(SetDriverCameraData(system_, CFakeDeviceSystem::kDevice, info.data(), nullptr, 0), E_POINTER);
  EXPECT_TRUE(system_.requests.empty());
}

}  // namespace
}  // namespace halvik
