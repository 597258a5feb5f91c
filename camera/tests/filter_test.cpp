// The camera filter in this process, created without the registry: its pin, media types,
// stream configuration and property set, and a real graph (camera -> Sample Grabber ->
// Null Renderer) fed through the receiver window by this test's thread.
#include <gtest/gtest.h>

#include <windows.h>
#include <dshow.h>
#include <amvideo.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <cstring>
#include <vector>

#include "camera/core/dovo.h"
#include "camera/core/dovo_stream.h"
#include "camera/tests/capture_graph.h"
#include "camera/tests/frames.h"
#include "common/win/owners.h"

namespace halvik::camera {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CapturedSample;
using test::CaptureGraph;

// The result is ignored, so a key that does not exist is as good as one just deleted. It has to
// run before a filter is created, because a new filter takes its start format from this key.
void ClearCameraSettings() { RegDeleteTreeA(HKEY_CURRENT_USER, kCameraSettingsKey); }

// Stores the bytes under whatever registry type and length the caller names, so a test can plant
// values of the wrong type or size. A failed ASSERT returns from this helper alone; the calling
// test runs on with the failure recorded.
void WriteSetting(const char* name, DWORD type, const void* data, DWORD size) {
  UniqueRegKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kCameraSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
}

void WriteDword(const char* name, DWORD value) { WriteSetting(name, REG_DWORD, &value, sizeof value); }

// The reference points into the type's own format block, so it lasts no longer than that block.
// After a GetMediaType call has refilled the same type, call this again rather than keep the old
// reference. The block must be present and hold a whole VIDEOINFOHEADER, since nothing is checked
// here.
const VIDEOINFOHEADER& VideoInfoOf(const AM_MEDIA_TYPE& type) {
  return *reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
}

// An RGB24 type of the given size as a client builds it for SetFormat.
dshow::MediaType VideoType(int width, int height) {
  dshow::MediaType type;
  auto* video = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormat(sizeof(VIDEOINFOHEADER)));
  video->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  video->bmiHeader.biWidth = width;
  video->bmiHeader.biHeight = height;
  video->bmiHeader.biPlanes = 1;
  video->bmiHeader.biBitCount = 24;
  video->bmiHeader.biSizeImage = BitmapImageSize(width, height);
  // In units of 100 ns: 330000 is 33 ms, the duration the camera itself gives for 30 frames a
  // second.
  video->AvgTimePerFrame = 330000;
  type->majortype = MEDIATYPE_Video;
  type->subtype = MEDIASUBTYPE_RGB24;
  type->formattype = FORMAT_VideoInfo;
  type->bFixedSizeSamples = TRUE;
  type->lSampleSize = video->bmiHeader.biSizeImage;
  return type;
}

// GetFormat and GetStreamCaps hand the caller a type it must free. This lets a unique_ptr do so
// even when an ASSERT leaves the test early.
struct MediaTypeDeleter {
  void operator()(AM_MEDIA_TYPE* type) const { dshow::DeleteMediaType(type); }
};
using OwnedType = std::unique_ptr<AM_MEDIA_TYPE, MediaTypeDeleter>;

// Gives each test a new filter with no registered camera and no settings left from the test
// before. stream_ is borrowed from the object filter_ holds, so it is valid only until Create
// replaces that object.
class CameraFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetResourceModule(GetModuleHandleA(nullptr));  // the tile is linked into this program
    ClearCameraSettings();
    Create();
  }
  void TearDown() override { ClearCameraSettings(); }

  void Create() {
    // Starts as a failure, so the check below also catches a CreateInstance that never writes its
    // result.
    HRESULT hr = E_FAIL;
    IUnknown* object = CDovo::CreateInstance(&hr);
    ASSERT_EQ(hr, S_OK);
    // Lets a test call Create again to get a second filter that reads the registry anew. The old
    // stream_ must not be used from here until it is set again below.
    filter_.Reset();
    object->QueryInterface(IID_IBaseFilter, filter_.PutVoid());
    // QueryInterface took a reference of its own for filter_, so the one from creation is given
    // back; otherwise the filter would outlive the test.
    object->Release();
    // The cast works because the filter was made directly in this process: the interface pointer
    // is the object's own base, not a proxy.
    stream_ = static_cast<CDovo*>(filter_.Get())->Stream();
    ASSERT_NE(stream_, nullptr);
  }

  ComInit com_;
  ComPtr<IBaseFilter> filter_;
  CDovoStream* stream_ = nullptr;
};

TEST_F(CameraFilterTest, OnePinNamedOutputAndTheFilterAnswersForIt) {
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(filter_->EnumPins(pins.Put()), S_OK);
  IPin* found[2] = {};
  ULONG fetched = 0;
  // Asks for two pins although one is expected: S_FALSE with one fetched shows that there is no
  // second. The pointer in found[0] carries a reference, which the ComPtr takes over below.
  EXPECT_EQ(pins->Next(2, found, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  ComPtr<IPin> pin;
  pin.Attach(found[0]);
  PIN_INFO info{};
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"Output");
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  EXPECT_EQ(info.pFilter, filter_.Get());
  // QueryPinInfo returns the filter with a reference added, which the caller has to release.
  info.pFilter->Release();

  for (const IID& iid : {IID_IAMStreamConfig, IID_IKsPropertySet}) {
    ComPtr<IUnknown> fromFilter, fromPin;
    ASSERT_EQ(filter_->QueryInterface(iid, fromFilter.PutVoid()), S_OK);
    ASSERT_EQ(pin->QueryInterface(iid, fromPin.PutVoid()), S_OK);
    // The ComPtrs are typed IUnknown merely to hold either interface; what is compared is the
    // exact pointer returned for iid. Equal pointers mean that the filter hands out the pin's
    // interface instead of one of its own.
    EXPECT_EQ(fromFilter.Get(), fromPin.Get());
  }
  ComPtr<IPin> byName;
  EXPECT_EQ(filter_->FindPin(L"Output", byName.Put()), S_OK);
  EXPECT_EQ(byName.Get(), pin.Get());
  CLSID clsid{};
  filter_->GetClassID(&clsid);
  EXPECT_TRUE(IsEqualCLSID(clsid, kCameraClsid));
}

TEST_F(CameraFilterTest, MediaTypesByPositionAndFrameDurations) {
  dshow::MediaType type;
  // Positions 0 and 1 are the valid ones: 0 is the pin's current type, 1 is built from the
  // receiver's output settings. A negative position is an error, while one past the end is the
  // success code that ends an enumeration.
  EXPECT_EQ(stream_->GetMediaType(-1, &type), E_INVALIDARG);
  EXPECT_EQ(stream_->GetMediaType(2, &type), VFW_S_NO_MORE_ITEMS);
  ASSERT_EQ(stream_->GetMediaType(1, &type), S_OK);
  const VIDEOINFOHEADER& video = VideoInfoOf(type.Get());
  EXPECT_EQ(type->majortype, MEDIATYPE_Video);
  EXPECT_EQ(type->subtype, MEDIASUBTYPE_RGB24);
  EXPECT_EQ(type->formattype, FORMAT_VideoInfo);
  EXPECT_EQ(type->cbFormat, 88u);
  EXPECT_TRUE(type->bFixedSizeSamples);
  EXPECT_EQ(type->lSampleSize, 921600u);
  EXPECT_EQ(video.bmiHeader.biWidth, 640);
  EXPECT_EQ(video.bmiHeader.biHeight, 480);
  EXPECT_EQ(video.bmiHeader.biBitCount, 24);
  EXPECT_EQ(video.bmiHeader.biSizeImage, 921600u);
  EXPECT_EQ(video.AvgTimePerFrame, 330000);

  dshow::MediaType current;
  ASSERT_EQ(stream_->GetMediaType(0, &current), S_OK);
  EXPECT_TRUE(dshow::SameMediaType(current.Get(), type.Get()));  // a new pin starts with it

  // The duration is 1000 / fps cut to whole milliseconds, times 10000. For 24 fps, 1000 / 24 gives
  // 41 ms, so 410000; for 7 fps it gives 142 ms, so 1420000. A rate of 0 cannot be divided by and
  // yields 100 ms, the same as 10 fps.
  const std::pair<int, REFERENCE_TIME> durations[] = {{30, 330000}, {60, 160000}, {25, 400000}, {24, 410000},
                                                      {15, 660000}, {10, 1000000}, {7, 1420000}, {0, 1000000}};
  for (const auto& [fps, duration] : durations) {
    // Changes the receiver's settings in place. Position 1 is worked out from them on each call,
    // so no new filter is needed for the next rate.
    stream_->Receiver().OutputInfo().fps = fps;
    ASSERT_EQ(stream_->GetMediaType(1, &type), S_OK);
    EXPECT_EQ(VideoInfoOf(type.Get()).AvgTimePerFrame, duration) << fps << " fps";
  }
}

TEST_F(CameraFilterTest, StreamCapsDescribeTheCurrentSizeAtAnyIndex) {
  ComPtr<IAMStreamConfig> config;
  ASSERT_EQ(filter_->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
  int count = 0, size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(size, 128);
  // One capability is reported, yet index 5 must succeed with the same answer as index 0: the
  // index does not select anything.
  for (int index : {0, 5}) {
    AM_MEDIA_TYPE* raw = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    ASSERT_EQ(config->GetStreamCaps(index, &raw, reinterpret_cast<BYTE*>(&caps)), S_OK);
    OwnedType type(raw);
    // Both rates follow from one picture of 640 x 480 x 24 = 7372800 bits. At the longest
    // interval, 5 s, that is 7372800 / 5 = 1474560 bits a second; at the shortest, 20 ms or 50
    // pictures a second, it is 7372800 x 50 = 368640000.
    EXPECT_EQ(caps.MinBitsPerSecond, 1474560);
    EXPECT_EQ(caps.MaxBitsPerSecond, 368640000);
    EXPECT_EQ(caps.InputSize.cx, 640);
    EXPECT_EQ(caps.MaxOutputSize.cy, 480);
    EXPECT_EQ(caps.CropGranularityX, 80);
    EXPECT_EQ(caps.MinFrameInterval, 200000);
    EXPECT_EQ(caps.MaxFrameInterval, 50000000);
    EXPECT_EQ(type->cbFormat, 88u);
    // This differs from GetMediaType, whose type has the flag set, so the two results are not
    // interchangeable in a whole-type comparison.
    EXPECT_FALSE(type->bFixedSizeSamples);
    EXPECT_EQ(VideoInfoOf(*type).AvgTimePerFrame, 330000);
    EXPECT_EQ(VideoInfoOf(*type).bmiHeader.biSizeImage, 921600u);
  }
  EXPECT_EQ(config->GetStreamCaps(0, nullptr, nullptr), E_POINTER);
}

TEST_F(CameraFilterTest, CheckMediaTypeAcceptsOnlyTheCurrentType) {
  dshow::MediaType type;
  ASSERT_EQ(stream_->GetMediaType(0, &type), S_OK);
  EXPECT_EQ(stream_->CheckMediaType(type.Get()), S_OK);
  // Changes nothing but the frame duration, from 330000 to 333333. The refusal shows that the
  // format block is compared too, not just the size and subtype. Through the pin's QueryAccept the
  // same refusal becomes S_FALSE.
  reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame = 333333;
  EXPECT_EQ(stream_->CheckMediaType(type.Get()), E_INVALIDARG);
  ComPtr<IPin> pin;
  filter_->FindPin(L"Output", pin.Put());
  EXPECT_EQ(pin->QueryAccept(&type.Get()), S_FALSE);
}

TEST_F(CameraFilterTest, SetFormatRefusesWhatThePinCannotDeliver) {
  ComPtr<IAMStreamConfig> config;
  ASSERT_EQ(filter_->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
  AM_MEDIA_TYPE* raw = nullptr;
  ASSERT_EQ(config->GetFormat(&raw), S_OK);
  OwnedType before(raw);

  // Each attempt starts from a new, valid 320 x 240 type and alters one thing, so a refusal can be
  // put down to that change. The attempt further down that changes nothing must succeed, which
  // proves the starting type itself is acceptable.
  const auto attempt = [&config](auto change) {
    dshow::MediaType type = VideoType(320, 240);
    change(type);
    return config->SetFormat(&type.Get());
  };
  EXPECT_EQ(config->SetFormat(nullptr), E_POINTER);
  EXPECT_EQ(attempt([](dshow::MediaType& t) { t->subtype = MEDIASUBTYPE_RGB32; }), VFW_E_INVALIDMEDIATYPE);
  // One byte less than the 88 of a VIDEOINFOHEADER, the smallest block that can be read as one.
  EXPECT_EQ(attempt([](dshow::MediaType& t) { t->cbFormat = 87; }), VFW_E_INVALIDMEDIATYPE);
  // Only the pointer goes; cbFormat still claims a block. Setting it to null after the free also
  // keeps the type from freeing the same memory again when it is destroyed.
  EXPECT_EQ(attempt([](dshow::MediaType& t) { CoTaskMemFree(t->pbFormat), t->pbFormat = nullptr; }),
            VFW_E_INVALIDMEDIATYPE);
  EXPECT_EQ(attempt([](dshow::MediaType& t) {
              // 320 x 240 x 3 is 230400 bytes, so this declares an image one byte too small for
              // its own dimensions.
              reinterpret_cast<VIDEOINFOHEADER*>(t->pbFormat)->bmiHeader.biSizeImage = 320 * 240 * 3 - 1;
            }),
            VFW_E_INVALIDMEDIATYPE);
  // Read back before the attempt that succeeds, to show that none of the refusals above changed
  // any part of the current format.
  ASSERT_EQ(config->GetFormat(&raw), S_OK);
  OwnedType unchanged(raw);
  EXPECT_TRUE(dshow::SameMediaType(*unchanged, *before));

  EXPECT_EQ(attempt([](dshow::MediaType&) {}), S_OK);
  ASSERT_EQ(config->GetFormat(&raw), S_OK);
  OwnedType after(raw);
  EXPECT_EQ(VideoInfoOf(*after).bmiHeader.biWidth, 320);
  EXPECT_EQ(VideoInfoOf(*after).bmiHeader.biHeight, 240);
}

TEST_F(CameraFilterTest, PropertySetNamesTheCapturePin) {
  ComPtr<IKsPropertySet> properties;
  ASSERT_EQ(filter_->QueryInterface(IID_IKsPropertySet, properties.PutVoid()), S_OK);
  GUID category{};
  DWORD returned = 0;
  // A buffer of 15 bytes is one short of a GUID. The call fails but still reports the 16 bytes
  // needed, so a caller can learn the size from the failure.
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 15, &returned),
            E_UNEXPECTED);
  EXPECT_EQ(returned, 16u);
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 16, &returned), S_OK);
  EXPECT_EQ(category, PIN_CATEGORY_CAPTURE);
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, nullptr, 0, nullptr), E_POINTER);
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_MEDIUM, nullptr, 0, &category, 16, &returned),
            E_PROP_ID_UNSUPPORTED);
  // PIN_CATEGORY_CAPTURE is a pin category, not a property set, and serves here as a set the pin
  // does not know.
  EXPECT_EQ(properties->Get(PIN_CATEGORY_CAPTURE, 0, nullptr, 0, &category, 16, &returned), E_PROP_SET_UNSUPPORTED);
  DWORD support = 0;
  EXPECT_EQ(properties->QuerySupported(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, &support), S_OK);
  EXPECT_EQ(support, static_cast<DWORD>(KSPROPERTY_SUPPORT_GET));
  EXPECT_EQ(properties->Set(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 16), E_NOTIMPL);
}

// Values of any type or size: four raw bytes count, longer values fall back.
TEST_F(CameraFilterTest, StartFormatFromRegistryValuesOfAnyType) {
  // Builds a new filter each time, since the values are wanted as a starting filter reads them.
  // The tuple holds copies, so it stays good after the local type is gone.
  const auto startSize = [this]() {
    Create();
    dshow::MediaType type;
    stream_->GetMediaType(0, &type);
    const VIDEOINFOHEADER& video = VideoInfoOf(type.Get());
    return std::tuple(video.bmiHeader.biWidth, video.bmiHeader.biHeight, video.AvgTimePerFrame);
  };
  EXPECT_EQ(stream_->Receiver().UpdateRegInfo(), 0);  // no key

  WriteDword(kValueWidth, 720), WriteDword(kValueHeight, 480), WriteDword(kValueBit, 24), WriteDword(kValueFps, 15);
  EXPECT_EQ(startSize(), std::tuple(720, 480, 660000));
  EXPECT_EQ(stream_->Receiver().UpdateRegInfo(), 1);

  const unsigned long long wide = 720;
  // The fall back is for each value on its own: the width returns to 640 while the 15 fps written
  // earlier still gives 660000.
  WriteSetting(kValueWidth, REG_QWORD, &wide, sizeof wide);  // longer than four bytes: default 640
  EXPECT_EQ(startSize(), std::tuple(640, 480, 660000));

  ClearCameraSettings();
  // Fewer than four bytes are accepted as well: 10 and 0, low byte first, read as 10 fps, hence
  // 1000000.
  const BYTE twoBytes[2] = {10, 0};
  WriteSetting(kValueFps, REG_BINARY, twoBytes, sizeof twoBytes);
  EXPECT_EQ(startSize(), std::tuple(640, 480, 1000000));
  // '7' is 0x37 and '5' is 0x35, so low byte first the value is 0x3537 = 13623. Anything that
  // large is treated as 60 fps, hence 160000 and not the duration of 75 fps.
  WriteSetting(kValueFps, REG_SZ, "75\0", 3);  // the raw bytes '7','5',0 read as a number above 60
  EXPECT_EQ(startSize(), std::tuple(640, 480, 160000));
  // The text value for the rate is still in the key. A size the camera does not take drops the
  // whole stored format, rate included: the duration is the default 330000, not the 160000 seen
  // just before.
  WriteDword(kValueWidth, 1024), WriteDword(kValueHeight, 768);
  EXPECT_EQ(startSize(), std::tuple(640, 480, 330000));
}

// Sends one message to the receiver window the way a sender does.
LRESULT Send(HWND window, ULONG_PTR code, const void* data, DWORD length) {
  // SendMessage returns once the window has handled the message, so the data need only live for
  // this call and the return value is the receiver's answer. The const_cast merely satisfies the
  // structure's type.
  COPYDATASTRUCT copy{code, length, const_cast<void*>(data)};
  return SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

// Runs the filter in a real graph and keeps the receiver window's handle, so a test puts frames in
// by window message at one end and checks the samples that come out at the other.
class CameraGraphTest : public CameraFilterTest {
 protected:
  void SetUp() override {
    CameraFilterTest::SetUp();
    ASSERT_EQ(graph_.Build(filter_.Get()), S_OK);
    ASSERT_EQ(graph_.Run(), S_OK);
    // The window may not exist yet when Run returns, so this polls for up to 500 x 10 ms = 5 s
    // before the check below gives up.
    for (int i = 0; i < 500 && !stream_->Receiver().Window(); ++i) Sleep(10);
    window_ = stream_->Receiver().Window();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Streaming ends before the settings are cleared and the fixture's members are destroyed.
    graph_.Stop();
    CameraFilterTest::TearDown();
  }
  // The announcement is exactly 16 bytes; the receiver answers 0 to 15 or 17. It also empties the
  // frame slots, so frames sent earlier are no longer shown.
  void Announce(int width, int height, int bit = 24) {
    const CamVideoInfo info{width, height, bit, 30};
    ASSERT_EQ(Send(window_, SENDDATATYPE_SETINFO, &info, sizeof info), 1);
  }
  // The answer 1 means that the message was taken, not that the frame was kept: empty and
  // oversized frames get it too. What was kept has to be judged from the samples.
  void SendFrame(const Bytes& frame) {
    ASSERT_EQ(Send(window_, SENDDATATYPE_FRAME, frame.data(), static_cast<DWORD>(frame.size())), 1);
  }
  // Waits for a sample equal to `expected`; false when none came within five seconds.
  bool Shows(const Bytes& expected) {
    // Without this, a matching sample recorded before the latest change could satisfy the wait.
    graph_.Clear();
    return graph_.WaitFor([&expected](const CapturedSample& s) { return s.bytes == expected; }, 5000);
  }
  Bytes Tile(int width, int height) {
    Bytes tile(static_cast<size_t>(width) * height * 3);
    DrawLogoTile(stream_->Receiver().Logo(), tile.data(), tile.size(), width, height);
    return tile;
  }

  CaptureGraph graph_;
  HWND window_ = nullptr;
};

TEST_F(CameraGraphTest, TheTileUntilTheFirstFrameArrives) {
  // The expected tile is drawn from the same logo the camera uses, so first make sure there is
  // one; otherwise both sides could agree on a missing logo.
  ASSERT_NE(stream_->Receiver().Logo().rows, nullptr);
  CapturedSample first;
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &first));
  EXPECT_EQ(first.bytes, Tile(640, 480));
}

// Stamps start at 0 and keep to the frame grid; a period the streaming thread was held
// up for is skipped, never delivered late (see WaitUntilDue).
TEST_F(CameraGraphTest, TimeStampsStartAtZeroOnEveryRunAndKeepToTheGrid) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    if (run == 1) {
      graph_.Stop();
      // Samples left from the first run would otherwise be read as the first ones of the second,
      // and the check for a start of 0 would look at the wrong run.
      graph_.Clear();
      ASSERT_EQ(graph_.Run(), S_OK);
    }
    std::vector<CapturedSample> samples;
    for (int i = 0; i < 3; ++i) {
      CapturedSample s;
      ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &s));
      samples.push_back(std::move(s));
    }
    EXPECT_EQ(samples[0].start, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(samples[i].hasTime);
      // Asks for a multiple of the period, not for a gap of exactly one, because a slow machine
      // may make the stream skip periods.
      EXPECT_EQ(samples[i].start % 330000, 0);
      EXPECT_EQ(samples[i].end, samples[i].start + 330000);
      if (i > 0) {
        EXPECT_GT(samples[i].start, samples[i - 1].start);
      }
    }
  }
}

// A client that holds the streaming thread up for three periods: the samples after it
// skip the periods missed instead of going out in a burst, one period apart. A client
// that stamps samples by arrival would otherwise see two of them land on one frame time.
TEST_F(CameraGraphTest, AHeldStreamingThreadSkipsThePeriodsItMissed) {
  constexpr REFERENCE_TIME kPeriod = 330000;
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000));
  // 3 x 33 ms = 99 ms, three frame periods.
  graph_.HoldNextSample(3 * 33);
  CapturedSample held;
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample& s) { return s.held; }, 5000, &held));
  std::vector<CapturedSample> after;
  for (int i = 0; i < 4; ++i) {
    CapturedSample s;
    ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &s));
    after.push_back(std::move(s));
  }
  // If the held sample starts at 660000, the ones due at 990000 and 1320000 fall within the hold,
  // so the next may start at 1650000 at the earliest.
  EXPECT_GE(after[0].start - held.start, 3 * kPeriod) << "the missed periods went out late, in a burst";
  REFERENCE_TIME previous = held.start;
  for (const CapturedSample& s : after) {
    EXPECT_EQ(s.start % kPeriod, 0);
    EXPECT_GT(s.start, previous);
    previous = s.start;
  }
}

TEST_F(CameraGraphTest, DeliversTheOldestOfThreeFrames) {
  Announce(640, 480);
  const Bytes a = test::NumberedFrame(640, 480, 1), b = test::NumberedFrame(640, 480, 2),
              c = test::NumberedFrame(640, 480, 3), d = test::NumberedFrame(640, 480, 4);
  SendFrame(a);
  EXPECT_TRUE(Shows(a));
  // The receiver keeps three frames and shows the oldest. With a, b and c stored it still shows a;
  // d pushes a out, and b becomes the oldest.
  SendFrame(b);
  SendFrame(c);
  EXPECT_TRUE(Shows(a));
  SendFrame(d);
  EXPECT_TRUE(Shows(b));
  // An announcement empties the slots: no received frame until the next one.
  Announce(320, 240);
  const Bytes small = test::NumberedFrame(320, 240, 5);
  SendFrame(small);
  EXPECT_TRUE(Shows(test::Expected(small, 320, 240, 640, 480)));  // centred on black
}

TEST_F(CameraGraphTest, BlackNeverTheTileWhileFramesCannotBeShown) {
  Announce(640, 480, 32);
  const Bytes frame(640 * 480 * 4, 0x77);
  SendFrame(frame);
  // Waiting for the first black sample gets past any tile recorded before the frame arrived. From
  // then on, each sample taken in the loop has to be black.
  EXPECT_TRUE(Shows(Bytes(640 * 480 * 3, 0)));
  for (int i = 0; i < 5; ++i) {
    SendFrame(frame);
    CapturedSample s;
    ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &s));
    EXPECT_TRUE(test::AllZero(s.bytes)) << i;
  }
}

TEST_F(CameraGraphTest, ReceiverAnswersQueriesAndRefusesBadInput) {
  // The queries are answered through the message's return value, with the camera's output format
  // and not that of the sender's frames.
  const BYTE one = 0;
  EXPECT_EQ(Send(window_, SENDDATATYPE_GETWIDTH, &one, 1), 640);
  EXPECT_EQ(Send(window_, SENDDATATYPE_GETHEIGHT, &one, 1), 480);
  EXPECT_EQ(Send(window_, SENDDATATYPE_GETFPS, &one, 1), 30);
  EXPECT_EQ(Send(window_, SENDDATATYPE_GETBIT, &one, 1), 24);

  Announce(640, 480);
  const Bytes a = test::NumberedFrame(640, 480, 1);
  SendFrame(a);
  ASSERT_TRUE(Shows(a));
  const BYTE bytes[17] = {};
  EXPECT_EQ(Send(window_, SENDDATATYPE_SETINFO, bytes, 15), 0);
  EXPECT_EQ(Send(window_, SENDDATATYPE_SETINFO, bytes, 17), 0);
  EXPECT_EQ(Send(window_, SENDDATATYPE_SETINFO, nullptr, 0), 0);
  EXPECT_EQ(Send(window_, 2, bytes, 16), 0);
  EXPECT_EQ(Send(window_, 0xFFFFFFFF, bytes, 16), 0);
  // The picture a now holds one slot and the 17-byte frame takes a second. If the empty and the
  // oversized frame were both stored as well, that would make four for three slots, and a would no
  // longer be shown.
  EXPECT_EQ(Send(window_, SENDDATATYPE_FRAME, nullptr, 0), 1);       // answered, nothing stored
  EXPECT_EQ(Send(window_, SENDDATATYPE_FRAME, bytes, 17), 1);        // short frames are stored as they came
  EXPECT_TRUE(Shows(a));                                             // ... but the oldest is still a
  const Bytes huge(kMaxFramePayload + 1, 0x33);
  EXPECT_EQ(Send(window_, SENDDATATYPE_FRAME, huge.data(), static_cast<DWORD>(huge.size())), 1);
  EXPECT_TRUE(Shows(a));
}

TEST_F(CameraGraphTest, SetFormatWhileConnectedReconnectsAtTheNewSize) {
  ComPtr<IAMStreamConfig> config;
  ASSERT_EQ(filter_->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
  graph_.Stop();
  dshow::MediaType type = VideoType(320, 240);
  ASSERT_EQ(config->SetFormat(&type.Get()), S_OK);
  LONG width = 0, height = 0;
  // Read from the grabber's side, so it shows that the connection itself was renewed, not just the
  // format the pin reports.
  ASSERT_TRUE(graph_.ConnectedSize(&width, &height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  ASSERT_EQ(graph_.Run(), S_OK);

  // Uses the window handle from SetUp, so the test also depends on the receiver window outliving a
  // stop and a new run of the graph.
  Announce(640, 480);
  const Bytes frame = test::NumberedFrame(640, 480, 9);
  SendFrame(frame);
  EXPECT_TRUE(Shows(test::Expected(frame, 640, 480, 320, 240)));
  const BYTE one = 0;
  EXPECT_EQ(Send(window_, SENDDATATYPE_GETWIDTH, &one, 1), 320);
}

TEST_F(CameraGraphTest, RefusedFramesStillCountAsReceived) {
  // Shows that the stream is on the tile beforehand, so the black picture afterwards can only come
  // from the refused frame.
  ASSERT_TRUE(Shows(Tile(640, 480)));
  const Bytes huge(kMaxFramePayload + 1, 0x33);
  EXPECT_EQ(Send(window_, SENDDATATYPE_FRAME, huge.data(), static_cast<DWORD>(huge.size())), 1);
  EXPECT_TRUE(Shows(Bytes(640 * 480 * 3, 0))) << "a sender is there: black, not the no-signal tile";
}

// Samples a second the client receives over two seconds once the stream flows.
double SampleRate(CaptureGraph& graph) {
  // Waits for the stream to flow, so that start-up time does not lower the rate.
  graph.WaitFor([](const CapturedSample&) { return true; }, 5000);
  const long first = graph.Count();
  const DWORD start = GetTickCount();
  Sleep(2000);
  const long last = graph.Count();
  // Divides by the time that really passed, as Sleep may run over: 60 samples in 2010 ms are 29.9
  // a second. The unsigned subtraction stays right even if the tick counter wraps.
  return (last - first) * 1000.0 / (GetTickCount() - start);
}

// Stops the capture graph, runs it again without a clock (as some clients do).
void RunWithoutClock(CaptureGraph& graph) {
  // The clock can be changed only while the graph is stopped. Setting it to null explicitly also
  // keeps the graph from choosing a default clock on the next Run.
  graph.Stop();
  ComPtr<IMediaFilter> filter;
  ASSERT_EQ(graph.Graph()->QueryInterface(IID_IMediaFilter, filter.PutVoid()), S_OK);
  ASSERT_EQ(filter->SetSyncSource(nullptr), S_OK);
  graph.Clear();
  ASSERT_EQ(graph.Run(), S_OK);
}

TEST_F(CameraGraphTest, DeliversAtItsFrameRateWithAndWithoutAClock) {
  const double withClock = SampleRate(graph_);
  EXPECT_GT(withClock, 20.0);
  EXPECT_LT(withClock, 40.0) << "30 frames a second, not as fast as samples can be copied";
  RunWithoutClock(graph_);
  const double withoutClock = SampleRate(graph_);
  EXPECT_GT(withoutClock, 20.0);
  EXPECT_LT(withoutClock, 40.0);
  // The time stamps are the stream's own, one frame duration apart.
  CapturedSample a, b;
  // WaitFor takes samples in the order they were recorded, so these two are neighbours.
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &a));
  ASSERT_TRUE(graph_.WaitFor([](const CapturedSample&) { return true; }, 5000, &b));
  EXPECT_EQ(b.start - a.start, 330000);
}

// A pin waiting for a sample due in five seconds: pausing or stopping the graph does not
// wait for it.
TEST_F(CameraFilterTest, PausingOrStoppingDoesNotWaitForTheNextSample) {
  ComPtr<IAMStreamConfig> config;
  ASSERT_EQ(filter_->QueryInterface(IID_IAMStreamConfig, config.PutVoid()), S_OK);
  dshow::MediaType type = VideoType(640, 480);
  // 50'000'000 units of 100 ns are 5 s. The limits of 2500 ms below are half of that, enough to
  // tell an interrupted wait from one that ran its course.
  reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame = 50'000'000;
  ASSERT_EQ(config->SetFormat(&type.Get()), S_OK);
  for (const bool clock : {true, false}) {
    SCOPED_TRACE(clock ? "with a clock" : "without a clock");
    CaptureGraph graph;
    ASSERT_EQ(graph.Build(filter_.Get()), S_OK);
    // The else belongs to this if, because GoogleTest's assertion macros are written to be used as
    // a single statement.
    if (clock) ASSERT_EQ(graph.Run(), S_OK);
    else RunWithoutClock(graph);
    // Once the first sample is out, the pin is waiting for the second, which is the state the
    // pause has to interrupt.
    ASSERT_TRUE(graph.WaitFor([](const CapturedSample&) { return true; }, 5000));
    ComPtr<IMediaControl> control;
    ASSERT_EQ(graph.Graph()->QueryInterface(IID_IMediaControl, control.PutVoid()), S_OK);
    DWORD start = GetTickCount();
    control->Pause();
    EXPECT_LT(GetTickCount() - start, 2500u) << "pause waited for the next sample";
    start = GetTickCount();
    ASSERT_EQ(graph.Stop(), S_OK);
    EXPECT_LT(GetTickCount() - start, 2500u) << "stop waited for the next sample";
    // The same filter joins a new graph on the next pass, so it has to leave this one first.
    graph.Graph()->RemoveFilter(filter_.Get());
  }
}

// A clock that notes, as its last reference goes, whether the module already says it
// may be unloaded. A filter releases its clock while it is destroyed, in this module's
// code, so the answer must still be no.
class ProbeClock final : public IReferenceClock {
 public:
  explicit ProbeClock(HRESULT* unloadAtRelease) : unloadAtRelease_(unloadAtRelease) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (iid != IID_IUnknown && iid != IID_IReferenceClock) return *result = nullptr, E_NOINTERFACE;
    *result = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    if (--refs_ == 0) *unloadAtRelease_ = dshow::CanUnloadNow();
    return refs_;
  }
  // The filter is never run in this test, just given the clock and destroyed, so a fixed time and
  // refused advises are enough.
  STDMETHODIMP GetTime(REFERENCE_TIME* time) override { return *time = 0, S_OK; }
  STDMETHODIMP AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
  STDMETHODIMP AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD_PTR) override { return E_NOTIMPL; }

 private:
  ULONG refs_ = 1;
  HRESULT* unloadAtRelease_;
};

TEST(SourceFilterLifetime, TheModuleCountsAFilterUntilItIsGone) {
  ComInit com;
  // Neither S_OK nor S_FALSE, so the check fails as well if the filter never releases the clock.
  HRESULT unloadAtRelease = E_UNEXPECTED;
  ProbeClock clock(&unloadAtRelease);
  auto* filter = new dshow::SourceFilter(GUID_NULL);
  ASSERT_EQ(filter->SetSyncSource(&clock), S_OK);
  // The count goes from 1 to 2 in SetSyncSource and back to 1 here, so the filter's own release is
  // the one that reaches zero and asks the module.
  clock.Release();  // the filter holds the last reference
  EXPECT_EQ(dshow::CanUnloadNow(), S_FALSE);
  filter->Release();
  EXPECT_EQ(unloadAtRelease, S_FALSE) << "the module said it could go while the filter was destroyed";
  // Holds only if nothing else from the module is alive, so filters made by earlier tests must be
  // gone by now.
  EXPECT_EQ(dshow::CanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace halvik::camera
