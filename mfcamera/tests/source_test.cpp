// The Media Foundation camera source as Windows' frame server meets it: PellamMF.dll
// registered with regsvr32, the class created with CoCreateInstance as an IMFActivate,
// the source activated from it, and pictures read through the platform's own source
// reader while a sender process publishes frames through Sorrel.dll.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "camera/core/frame_copy.h"
#include "camera/core/logo_resource.h"
#include "camera/tests/chain_support.h"
#include "camera/tests/frames.h"
#include "common/win/owners.h"
#include "mfcamera/core/picture.h"
#include "mfcamera/source/mf_declarations.h"
#include "mfcamera/source/source_ids.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_support.h"
#include "transport/camera_transport.h"
#include "transport/frame_section.h"

namespace halvik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using mfcamera::Format;
using mfcamera::kCameraSourceClsid;

constexpr DWORD kWaitMs = 10000;
// The event kinds the tests wait for, typed as the events report them.
constexpr MediaEventType kNewStream = MENewStream, kUpdatedStream = MEUpdatedStream, kStreamStarted = MEStreamStarted,
                         kStreamStopped = MEStreamStopped, kSourceStarted = MESourceStarted,
                         kSourceStopped = MESourceStopped, kMediaSample = MEMediaSample;
constexpr int kWidth = 640, kHeight = 480;

// Waits for the next event of a generator. Asks without blocking, so that a source that
// never posts fails the test instead of hanging it.
MediaEventType NextEvent(IMFMediaEventGenerator* generator, ComPtr<IMFMediaEvent>* kept = nullptr) {
  const DWORD start = GetTickCount();
  for (;;) {
    ComPtr<IMFMediaEvent> event;
    const HRESULT hr = generator->GetEvent(MF_EVENT_FLAG_NO_WAIT, event.Put());
    if (SUCCEEDED(hr)) {
      MediaEventType type = MEUnknown;
      event->GetType(&type);
      if (kept) *kept = event;
      return type;
    }
    if (hr != MF_E_NO_EVENTS_AVAILABLE || GetTickCount() - start > kWaitMs) return MEUnknown;
    Sleep(1);
  }
}

// Starts a source as a pipeline does: the stream comes with the event that announces it
// (`announced`), then the stream and the source say they started.
void StartSource(IMFMediaSource* source, MediaEventType announced, ComPtr<IMFMediaStream>* stream) {
  ComPtr<IMFPresentationDescriptor> presentation;
  ASSERT_EQ(source->CreatePresentationDescriptor(presentation.Put()), S_OK);
  PROPVARIANT now;
  PropVariantInit(&now);
  ASSERT_EQ(source->Start(presentation.Get(), nullptr, &now), S_OK);
  ComPtr<IMFMediaEvent> event;
  ASSERT_EQ(NextEvent(source, &event), announced);
  PROPVARIANT value;
  PropVariantInit(&value);
  ASSERT_EQ(event->GetValue(&value), S_OK);
  ASSERT_EQ(value.vt, VT_UNKNOWN);
  const HRESULT hr = value.punkVal->QueryInterface(__uuidof(IMFMediaStream), stream->PutVoid());
  PropVariantClear(&value);
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(NextEvent(stream->Get()), kStreamStarted);
  EXPECT_EQ(NextEvent(source), kSourceStarted);
}

Bytes BufferBytes(IMFSample* sample) {
  ComPtr<IMFMediaBuffer> buffer;
  if (FAILED(sample->ConvertToContiguousBuffer(buffer.Put()))) return {};
  BYTE* data = nullptr;
  DWORD length = 0;
  if (FAILED(buffer->Lock(&data, nullptr, &length))) return {};
  Bytes bytes(data, data + length);
  buffer->Unlock();
  return bytes;
}

std::size_t PictureBytes(Format format, int width, int height) {
  const auto pixels = static_cast<std::size_t>(width) * height;
  return format == Format::kNv12 ? pixels * 3 / 2 : format == Format::kYuy2 ? pixels * 2 : pixels * 4;
}

// What the converter makes of a frame: the pictures of the YCbCr formats are checked
// against it.
Bytes Converted(const Bytes& frame, int frameWidth, int frameHeight, Format format, int width, int height) {
  Bytes picture(PictureBytes(format, width, height));
  mfcamera::OutputPicture output;
  output.format = format;
  output.width = width;
  output.height = height;
  const std::ptrdiff_t pitch = format == Format::kNv12 ? width : format == Format::kYuy2 ? width * 2 : width * 4;
  const std::size_t first = static_cast<std::size_t>(pitch) * height;
  output.planes[0] = mfcamera::Plane{picture.data(), pitch, first};
  if (format == Format::kNv12) output.planes[1] = mfcamera::Plane{picture.data() + first, pitch, picture.size() - first};
  auto converter = std::make_unique<mfcamera::PictureConverter>();
  const mfcamera::SourceFrame source{frame.data(), frame.size(), frameWidth, frameHeight};
  EXPECT_EQ(converter->Convert(source, output), mfcamera::Result::kOk);
  return picture;
}

// A same-size frame in RGB32, worked out by hand: rows turned top-down, X = 255.
Bytes Rgb32ByHand(const Bytes& frame, int width, int height) {
  const std::size_t stride = FrameStride(width);
  Bytes picture;
  for (int row = height - 1; row >= 0; --row)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &frame[row * stride + x * 3];
      picture.insert(picture.end(), {p[0], p[1], p[2], 255});
    }
  return picture;
}

// A numbered 640 x 480 frame of the test sender as the camera shows it in RGB32.
Bytes SentPicture(int number) { return Rgb32ByHand(test::NumberedFrame(kWidth, kHeight, number), kWidth, kHeight); }

// The no-signal tile as the DirectShow camera draws it: bitmap 102 of the camera module
// (here PellamMF.dll's own), repeated from the top-left corner, in 24-bit bottom-up
// rows like a published frame. Empty when the module carries no tile we know.
Bytes TileFrame(int width, int height) {
  const HMODULE module = LoadLibraryA(test::SiblingPath("PellamMF.dll").c_str());
  if (!module) return {};
  const camera::LogoTile tile = camera::LoadLogoTile(module);
  Bytes frame;
  // The tile the camera's build draws: 120 x 120, green where no lettering is (its
  // top-left corner, which is the last row in memory).
  const std::uint8_t* corner = tile.rows ? tile.rows + (tile.height - 1) * tile.width * 3 : nullptr;
  if (tile.width == 120 && tile.height == 120 && corner[0] == 0x30 && corner[1] == 0x90 && corner[2] == 0x20) {
    frame.resize(static_cast<std::size_t>(width) * height * 3);
    camera::DrawLogoTile(tile, frame.data(), frame.size(), width, height);
  }
  FreeLibrary(module);
  return frame;
}

// Saves an RGB32 picture as the PNG a person would look at, in the tests' picture folder.
void SavePicture(const std::string& name, const Bytes& rgb32, int width, int height) {
  const char* folder = std::getenv("HALVIK_SCREENSHOTS");
  if (!folder || !*folder || rgb32.size() != static_cast<std::size_t>(width) * height * 4) return;
  Bytes rgb;
  rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < rgb32.size(); i += 4) rgb.insert(rgb.end(), {rgb32[i + 2], rgb32[i + 1], rgb32[i]});
  const Bytes png = test::EncodePng(width, height, rgb);
  CreateDirectoryA(folder, nullptr);
  UniqueHandle file(CreateFileA((std::string(folder) + "\\" + name + ".png").c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.Get(), png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
}

int LargestDifference(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
  return largest;
}

const GUID& Subtype(Format format) {
  return format == Format::kNv12 ? MFVideoFormat_NV12 : format == Format::kYuy2 ? MFVideoFormat_YUY2 : MFVideoFormat_RGB32;
}

// A window of the cameras' receiver class that says it reads the shared section: the
// sender looks for a camera before it sends, and serves this one by the section only.
// The source itself has no window (the frame server runs it where no window is seen).
class ReaderMark {
 public:
  ReaderMark() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kReceiverWindowClass;
    RegisterClassExA(&windowClass);
    window_.Reset(CreateWindowExA(0, kReceiverWindowClass, "", WS_OVERLAPPED, 0, 0, 16, 16, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr));
    if (window_) SetPropA(window_.Get(), kSectionReaderProperty, reinterpret_cast<HANDLE>(1));
  }
  ~ReaderMark() {
    if (window_) RemovePropA(window_.Get(), kSectionReaderProperty);
  }
  bool Valid() const { return window_.Valid(); }

 private:
  UniqueWindow window_;
};

class MediaSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(test::RunCommand("regsvr32.exe /s " + test::Quoted(test::SiblingPath("PellamMF.dll"))), 0);
    // The sender starts only where a camera is registered.
    test::RegisterCameraEntry(kCameraFriendlyName);
  }

  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(com_.Result()));
    ASSERT_EQ(MFStartup(MF_VERSION), S_OK);
    started_ = true;
    ASSERT_EQ(CoCreateInstance(kCameraSourceClsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMFActivate),
                               activate_.PutVoid()),
              S_OK);
  }

  void TearDown() override {
    if (activate_) activate_->ShutdownObject();
    reader_.Reset();
    source_.Reset();
    activate_.Reset();
    if (started_) MFShutdown();
  }

  void Activate() { ASSERT_EQ(activate_->ActivateObject(__uuidof(IMFMediaSource), source_.PutVoid()), S_OK); }

  // The source read through the platform's reader, in `format` at the size given.
  void OpenReader(Format format, int pictureWidth = kWidth, int pictureHeight = kHeight) {
    Activate();
    ASSERT_EQ(MFCreateSourceReaderFromMediaSource(source_.Get(), nullptr, reader_.Put()), S_OK);
    for (DWORD i = 0;; ++i) {
      ComPtr<IMFMediaType> type;
      ASSERT_EQ(reader_->GetNativeMediaType(MF_SOURCE_READER_FIRST_VIDEO_STREAM, i, type.Put()), S_OK)
          << "no native type for the format";
      GUID subtype{};
      UINT32 width = 0, height = 0;
      type->GetGUID(MF_MT_SUBTYPE, &subtype);
      MFGetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, &width, &height);
      if (subtype != Subtype(format) || width != static_cast<UINT32>(pictureWidth) ||
          height != static_cast<UINT32>(pictureHeight))
        continue;
      ASSERT_EQ(reader_->SetCurrentMediaType(MF_SOURCE_READER_FIRST_VIDEO_STREAM, nullptr, type.Get()), S_OK);
      return;
    }
  }

  // The reader in RGB32 at 640 x 480, and a sender process running `script` on frames of
  // that size, which serves this process as a section reader.
  void OpenWithSender(test::ChildProcess& sender, const char* prefix, const std::string& script) {
    mark_ = std::make_unique<ReaderMark>();
    ASSERT_TRUE(mark_->Valid());
    ASSERT_NO_FATAL_FAILURE(OpenReader(Format::kRgb32));
    ASSERT_NO_FATAL_FAILURE(StartSender(sender, prefix, script));
  }

  // A sender process running `script` on 640 x 480 frames, open and waiting for a camera.
  static void StartSender(test::ChildProcess& sender, const char* prefix, const std::string& script) {
    const std::string tag = test::UniqueTag(prefix);
    ASSERT_TRUE(sender.Start("camera_sender.exe", tag + " 640x480x24 " + script));
    ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));
  }

  // Reads pictures until one passes `accept`, for up to kWaitMs; `last` keeps the last.
  bool ReadUntil(const std::function<bool(const Bytes&)>& accept, Bytes* last) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
      DWORD stream = 0, flags = 0;
      LONGLONG time = 0;
      ComPtr<IMFSample> sample;
      if (FAILED(reader_->ReadSample(MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, &stream, &flags, &time, sample.Put())))
        return false;
      if (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR)) return false;
      if (!sample) continue;
      *last = BufferBytes(sample.Get());
      if (accept(*last)) return true;
    }
    return false;
  }

  // Reads until a picture is `expected`; tells how far the last one was from it.
  ::testing::AssertionResult ReadUntilSame(const Bytes& expected, Bytes* last) {
    if (ReadUntil([&expected](const Bytes& picture) { return picture == expected; }, last))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "largest difference " << LargestDifference(*last, expected);
  }

  ComInit com_{COINIT_MULTITHREADED};
  bool started_ = false;
  ComPtr<IMFActivate> activate_;
  ComPtr<IMFMediaSource> source_;
  ComPtr<IMFSourceReader> reader_;
  std::unique_ptr<ReaderMark> mark_;
};

// Registration is machine-wide, names this module with the threading model "Both", and
// goes away with unregistration.
TEST_F(MediaSourceTest, RegistersMachineWideAndUnregisters) {
  wchar_t clsid[64] = {};
  StringFromGUID2(kCameraSourceClsid, clsid, 64);
  const std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + clsid + L"\\InprocServer32";
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof value;
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size), ERROR_SUCCESS);
  const std::string expected = test::SiblingPath("PellamMF.dll");
  EXPECT_EQ(CompareStringOrdinal(value, -1, std::wstring(expected.begin(), expected.end()).c_str(), -1, TRUE),
            CSTR_EQUAL);
  size = sizeof value;
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"ThreadingModel", RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, L"Both");

  ASSERT_EQ(test::RunCommand("regsvr32.exe /u /s " + test::Quoted(test::SiblingPath("PellamMF.dll"))), 0);
  UniqueRegKey gone;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, gone.Put()), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(test::RunCommand("regsvr32.exe /s " + test::Quoted(test::SiblingPath("PellamMF.dll"))), 0);
}

// The activator makes one source and hands out that one until it is shut down, which
// shuts the source down too, or detached, which leaves the source to its holder.
TEST_F(MediaSourceTest, TheActivatorHandsOutOneSourceUntilShutDownOrDetached) {
  EXPECT_EQ(activate_->ActivateObject(__uuidof(IMFMediaSource), nullptr), E_POINTER);
  ComPtr<IMFMediaSource> first, again;
  ASSERT_EQ(activate_->ActivateObject(__uuidof(IMFMediaSource), first.PutVoid()), S_OK);
  ASSERT_EQ(activate_->ActivateObject(__uuidof(IMFMediaSource), again.PutVoid()), S_OK);
  EXPECT_EQ(first.Get(), again.Get());
  DWORD characteristics = 0;
  ASSERT_EQ(activate_->ShutdownObject(), S_OK);
  EXPECT_EQ(first->GetCharacteristics(&characteristics), MF_E_SHUTDOWN);

  ComPtr<IMFMediaSource> fresh;
  ASSERT_EQ(activate_->ActivateObject(__uuidof(IMFMediaSource), fresh.PutVoid()), S_OK);
  EXPECT_NE(fresh.Get(), first.Get());
  ASSERT_EQ(fresh->GetCharacteristics(&characteristics), S_OK);
  EXPECT_EQ(characteristics, DWORD{MFMEDIASOURCE_IS_LIVE});
  ASSERT_EQ(activate_->DetachObject(), S_OK);
  ComPtr<IMFMediaSource> another;
  ASSERT_EQ(activate_->ActivateObject(__uuidof(IMFMediaSource), another.PutVoid()), S_OK);
  EXPECT_NE(another.Get(), fresh.Get());
  EXPECT_EQ(fresh->GetCharacteristics(&characteristics), S_OK) << "detaching shut the source down";
  EXPECT_EQ(fresh->Shutdown(), S_OK);
}

// The offered types, in the order a client sees them, and what each one says: read from
// the stream descriptor and, as an application sees them, through the source reader.
// The YCbCr types declare the converter's matrix (BT.601 below 1280 x 720, BT.709 from
// it) and limited range; every type declares its primaries and transfer.
TEST_F(MediaSourceTest, OffersNv12ThenYuy2ThenRgb32AtEachSize) {
  Activate();
  ComPtr<IMFPresentationDescriptor> presentation;
  ASSERT_EQ(source_->CreatePresentationDescriptor(presentation.Put()), S_OK);
  BOOL selected = FALSE;
  ComPtr<IMFStreamDescriptor> stream;
  ASSERT_EQ(presentation->GetStreamDescriptorByIndex(0, &selected, stream.Put()), S_OK);
  EXPECT_TRUE(selected);
  ComPtr<IMFMediaTypeHandler> handler;
  ASSERT_EQ(stream->GetMediaTypeHandler(handler.Put()), S_OK);
  constexpr UINT32 kNone = 0xFFFFFFFF;  // the key is absent
  constexpr UINT32 k601 = MFVideoTransferMatrix_BT601, k709 = MFVideoTransferMatrix_BT709;
  constexpr UINT32 kLimited = MFNominalRange_16_235, kFull = MFNominalRange_0_255;
  constexpr UINT32 kVideoCurve = MFVideoTransFunc_709, kSrgbCurve = MFVideoTransFunc_sRGB;
  struct Offer {
    const GUID* subtype;
    UINT32 width, height, stride, matrix, range, transfer;
  };
  const Offer offers[] = {
      {&MFVideoFormat_NV12, 640, 480, 640, k601, kLimited, kVideoCurve},
      {&MFVideoFormat_NV12, 1280, 720, 1280, k709, kLimited, kVideoCurve},
      {&MFVideoFormat_NV12, 1920, 1080, 1920, k709, kLimited, kVideoCurve},
      {&MFVideoFormat_YUY2, 640, 480, 1280, k601, kLimited, kVideoCurve},
      {&MFVideoFormat_YUY2, 1280, 720, 2560, k709, kLimited, kVideoCurve},
      {&MFVideoFormat_YUY2, 1920, 1080, 3840, k709, kLimited, kVideoCurve},
      {&MFVideoFormat_RGB32, 640, 480, 2560, kNone, kFull, kSrgbCurve},
      {&MFVideoFormat_RGB32, 1280, 720, 5120, kNone, kFull, kSrgbCurve},
      {&MFVideoFormat_RGB32, 1920, 1080, 7680, kNone, kFull, kSrgbCurve},
  };
  const auto check = [](IMFMediaType* type, const Offer& offer) {
    GUID major{}, subtype{};
    UINT32 width = 0, height = 0, rate = 0, scale = 0, aspectX = 0, aspectY = 0;
    EXPECT_EQ(type->GetGUID(MF_MT_MAJOR_TYPE, &major), S_OK);
    EXPECT_EQ(major, MFMediaType_Video);
    EXPECT_EQ(type->GetGUID(MF_MT_SUBTYPE, &subtype), S_OK);
    EXPECT_EQ(subtype, *offer.subtype);
    EXPECT_EQ(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height), S_OK);
    EXPECT_EQ(width, offer.width);
    EXPECT_EQ(height, offer.height);
    EXPECT_EQ(MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &rate, &scale), S_OK);
    EXPECT_EQ(rate, 30u);
    EXPECT_EQ(scale, 1u);
    EXPECT_EQ(MFGetAttributeRatio(type, MF_MT_PIXEL_ASPECT_RATIO, &aspectX, &aspectY), S_OK);
    EXPECT_EQ(aspectX, 1u);
    EXPECT_EQ(aspectY, 1u);
    EXPECT_EQ(MFGetAttributeUINT32(type, MF_MT_INTERLACE_MODE, 0), UINT32{MFVideoInterlace_Progressive});
    EXPECT_EQ(MFGetAttributeUINT32(type, MF_MT_DEFAULT_STRIDE, 0), offer.stride);
    EXPECT_EQ(MFGetAttributeUINT32(type, MF_MT_YUV_MATRIX, kNone), offer.matrix);
    EXPECT_EQ(MFGetAttributeUINT32(type, MF_MT_VIDEO_NOMINAL_RANGE, kNone), offer.range);
    EXPECT_EQ(MFGetAttributeUINT32(type, MF_MT_VIDEO_PRIMARIES, kNone), UINT32{MFVideoPrimaries_BT709});
    EXPECT_EQ(MFGetAttributeUINT32(type, MF_MT_TRANSFER_FUNCTION, kNone), offer.transfer);
  };
  DWORD count = 0;
  ASSERT_EQ(handler->GetMediaTypeCount(&count), S_OK);
  ASSERT_EQ(count, std::size(offers));
  for (DWORD i = 0; i < count; ++i) {
    SCOPED_TRACE("descriptor type " + std::to_string(i));
    ComPtr<IMFMediaType> type;
    ASSERT_EQ(handler->GetMediaTypeByIndex(i, type.Put()), S_OK);
    check(type.Get(), offers[i]);
  }
  ASSERT_EQ(MFCreateSourceReaderFromMediaSource(source_.Get(), nullptr, reader_.Put()), S_OK);
  for (DWORD i = 0; i < count; ++i) {
    SCOPED_TRACE("reader type " + std::to_string(i));
    ComPtr<IMFMediaType> type;
    ASSERT_EQ(reader_->GetNativeMediaType(MF_SOURCE_READER_FIRST_VIDEO_STREAM, i, type.Put()), S_OK);
    check(type.Get(), offers[i]);
  }
  ComPtr<IMFMediaType> beyond;
  EXPECT_EQ(reader_->GetNativeMediaType(MF_SOURCE_READER_FIRST_VIDEO_STREAM, count, beyond.Put()),
            MF_E_NO_MORE_TYPES);
}

// The keys of a capture stream, on the stream's attributes and on its descriptor; the
// source's attributes are one object that starts with the activator's.
TEST_F(MediaSourceTest, AttributesOfTheSourceAndItsStream) {
  const GUID kMarker = {0x6a1f0c2e, 0x33b4, 0x4c1d, {0x9e, 0x21, 0x5b, 0x70, 0x8d, 0x41, 0xa2, 0x13}};
  ASSERT_EQ(activate_->SetUINT32(kMarker, 42), S_OK);
  Activate();
  ComPtr<IMFMediaSourceEx> source;
  ASSERT_EQ(source_.As(&source), S_OK);
  ComPtr<IMFAttributes> first, second;
  ASSERT_EQ(source->GetSourceAttributes(first.Put()), S_OK);
  ASSERT_EQ(source->GetSourceAttributes(second.Put()), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(MFGetAttributeUINT32(first.Get(), kMarker, 0), 42u);

  ComPtr<IMFAttributes> streamAttributes;
  ASSERT_EQ(source->GetStreamAttributes(0, streamAttributes.Put()), S_OK);
  ComPtr<IMFAttributes> other;
  EXPECT_EQ(source->GetStreamAttributes(1, other.Put()), MF_E_INVALIDSTREAMNUMBER);
  ComPtr<IMFPresentationDescriptor> presentation;
  ASSERT_EQ(source_->CreatePresentationDescriptor(presentation.Put()), S_OK);
  BOOL selected = FALSE;
  ComPtr<IMFStreamDescriptor> descriptor;
  ASSERT_EQ(presentation->GetStreamDescriptorByIndex(0, &selected, descriptor.Put()), S_OK);
  for (IMFAttributes* attributes : {streamAttributes.Get(), static_cast<IMFAttributes*>(descriptor.Get())}) {
    GUID category{};
    EXPECT_EQ(attributes->GetGUID(mfcamera::kStreamCategory, &category), S_OK);
    EXPECT_EQ(category, mfcamera::kPinVideoCapture);
    EXPECT_EQ(MFGetAttributeUINT32(attributes, mfcamera::kStreamId, 99), 0u);
    EXPECT_EQ(MFGetAttributeUINT32(attributes, mfcamera::kFrameServerShared, 0), 1u);
    EXPECT_EQ(MFGetAttributeUINT32(attributes, mfcamera::kFrameSourceTypes, 0), mfcamera::kFrameSourceColour);
  }
}

// What a camera's client asks of a device besides pictures: no service, no
// kernel-streaming set. Pause is refused; after Shutdown every call is.
TEST_F(MediaSourceTest, ControlsServicesPauseAndShutdown) {
  Activate();
  ComPtr<IMFMediaSourceEx> source;
  ASSERT_EQ(source_.As(&source), S_OK);
  ComPtr<IMFGetService> services;
  ASSERT_EQ(source_.As(&services), S_OK);
  ComPtr<mfcamera::IKsControlPort> control;
  ASSERT_EQ(source_->QueryInterface(mfcamera::kIidKsControl, control.PutVoid()), S_OK);
  ComPtr<IUnknown> service;
  EXPECT_EQ(services->GetService(kCameraSourceClsid, IID_IUnknown, service.PutVoid()), MF_E_UNSUPPORTED_SERVICE);
  mfcamera::KsIdentifier request{kCameraSourceClsid, 1, 0};
  std::uint8_t data[64] = {};
  ULONG returned = 7;
  const HRESULT notFound = HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND);
  EXPECT_EQ(control->KsProperty(&request, sizeof request, data, sizeof data, &returned), notFound);
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(control->KsMethod(&request, sizeof request, data, sizeof data, &returned), notFound);
  EXPECT_EQ(control->KsEvent(&request, sizeof request, data, sizeof data, &returned), notFound);
  EXPECT_EQ(control->KsEvent(nullptr, 0, nullptr, 0, &returned), notFound);
  EXPECT_EQ(source_->Pause(), MF_E_INVALID_STATE_TRANSITION);

  ComPtr<IMFPresentationDescriptor> presentation;
  ASSERT_EQ(source_->CreatePresentationDescriptor(presentation.Put()), S_OK);
  ASSERT_EQ(source_->Shutdown(), S_OK);
  PROPVARIANT now;
  PropVariantInit(&now);
  DWORD characteristics = 0;
  ComPtr<IMFAttributes> attributes;
  ComPtr<IMFMediaEvent> event;
  ComPtr<IMFPresentationDescriptor> again;
  const std::pair<const char*, std::function<HRESULT()>> calls[] = {
      {"Shutdown", [&] { return source_->Shutdown(); }},
      {"Start", [&] { return source_->Start(presentation.Get(), nullptr, &now); }},
      {"Stop", [&] { return source_->Stop(); }},
      {"Pause", [&] { return source_->Pause(); }},
      {"GetCharacteristics", [&] { return source_->GetCharacteristics(&characteristics); }},
      {"CreatePresentationDescriptor", [&] { return source_->CreatePresentationDescriptor(again.Put()); }},
      {"GetEvent", [&] { return source_->GetEvent(MF_EVENT_FLAG_NO_WAIT, event.Put()); }},
      {"GetSourceAttributes", [&] { return source->GetSourceAttributes(attributes.Put()); }},
      {"GetStreamAttributes", [&] { return source->GetStreamAttributes(0, attributes.Put()); }},
      {"SetD3DManager", [&] { return source->SetD3DManager(nullptr); }},
      {"GetService", [&] { return services->GetService(kCameraSourceClsid, IID_IUnknown, service.PutVoid()); }},
      {"KsProperty", [&] { return control->KsProperty(&request, sizeof request, data, sizeof data, &returned); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), MF_E_SHUTDOWN) << name;
}

// Start, stop and start again, driven as a pipeline drives a source: the events of
// each step on the source and on the stream, a sample for each request with the
// request's token, and none while stopped.
TEST_F(MediaSourceTest, StartStopStartWithEventsAndTokens) {
  Activate();
  ComPtr<IMFMediaStream> stream;
  for (const MediaEventType announced : {kNewStream, kUpdatedStream}) {
    SCOPED_TRACE(announced == kNewStream ? "first start" : "second start");
    stream.Reset();
    ASSERT_NO_FATAL_FAILURE(StartSource(source_.Get(), announced, &stream));
    ComPtr<IMFMediaEvent> event;
    PROPVARIANT value;
    ComPtr<IMFMediaStream2> stream2;
    ASSERT_EQ(stream.As(&stream2), S_OK);
    MF_STREAM_STATE state = MF_STREAM_STATE_STOPPED;
    EXPECT_EQ(stream2->GetStreamState(&state), S_OK);
    EXPECT_EQ(state, MF_STREAM_STATE_RUNNING);

    for (int i = 0; i < 3; ++i) {
      ComPtr<IMFAttributes> token;
      ASSERT_EQ(MFCreateAttributes(token.Put(), 1), S_OK);
      const MFTIME asked = MFGetSystemTime();
      ASSERT_EQ(stream->RequestSample(token.Get()), S_OK);
      ASSERT_EQ(NextEvent(stream.Get(), &event), kMediaSample);
      PropVariantInit(&value);
      ASSERT_EQ(event->GetValue(&value), S_OK);
      ASSERT_EQ(value.vt, VT_UNKNOWN);
      ComPtr<IMFSample> sample;
      ASSERT_EQ(value.punkVal->QueryInterface(__uuidof(IMFSample), sample.PutVoid()), S_OK);
      PropVariantClear(&value);
      ComPtr<IUnknown> carried;
      ASSERT_EQ(sample->GetUnknown(MFSampleExtension_Token, IID_IUnknown, carried.PutVoid()), S_OK);
      ComPtr<IUnknown> given;
      ASSERT_EQ(token.As(&given), S_OK);
      EXPECT_EQ(carried.Get(), given.Get());
      LONGLONG time = 0, duration = 0;
      ASSERT_EQ(sample->GetSampleTime(&time), S_OK);
      ASSERT_EQ(sample->GetSampleDuration(&duration), S_OK);
      EXPECT_EQ(duration, 330000);  // the period samples come at, whole milliseconds
      // Stamped on the system clock when it was made: after the request, before now.
      EXPECT_GE(time, asked);
      EXPECT_LE(time, MFGetSystemTime());
    }

    ASSERT_EQ(source_->Stop(), S_OK);
    EXPECT_EQ(NextEvent(stream.Get()), kStreamStopped);
    EXPECT_EQ(NextEvent(source_.Get()), kSourceStopped);
    EXPECT_EQ(stream->RequestSample(nullptr), MF_E_MEDIA_SOURCE_WRONGSTATE);
    EXPECT_EQ(stream2->GetStreamState(&state), S_OK);
    EXPECT_EQ(state, MF_STREAM_STATE_STOPPED);
  }
  // Nothing after the stop: no sample, and never an end of stream.
  ComPtr<IMFMediaEvent> late;
  EXPECT_EQ(stream->GetEvent(MF_EVENT_FLAG_NO_WAIT, late.Put()), MF_E_NO_EVENTS_AVAILABLE);
  EXPECT_EQ(source_->GetEvent(MF_EVENT_FLAG_NO_WAIT, late.Put()), MF_E_NO_EVENTS_AVAILABLE);
  ASSERT_EQ(source_->Shutdown(), S_OK);
  EXPECT_EQ(stream->RequestSample(nullptr), MF_E_SHUTDOWN);
}

// With no producer the camera shows the DirectShow camera's no-signal tile, converted
// as a frame of that size would be: RGB32 exactly the tile's pixels, top-down.
TEST_F(MediaSourceTest, NoProducerShowsTheNoSignalTile) {
  struct Case {
    Format format;
    const char* name;
    int width, height;
  };
  const Case cases[] = {
      {Format::kRgb32, "RGB32 640x480", 640, 480},
      {Format::kNv12, "NV12 640x480", 640, 480},
      {Format::kYuy2, "YUY2 1280x720", 1280, 720},
      {Format::kNv12, "NV12 1920x1080", 1920, 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes tile = TileFrame(c.width, c.height);
    ASSERT_FALSE(tile.empty()) << "PellamMF.dll carries no tile of the camera's";
    const Bytes expected = Converted(tile, c.width, c.height, c.format, c.width, c.height);
    if (c.format == Format::kRgb32) {
      ASSERT_EQ(expected, Rgb32ByHand(tile, c.width, c.height));
    }
    ASSERT_NO_FATAL_FAILURE(OpenReader(c.format, c.width, c.height));
    Bytes last;
    EXPECT_TRUE(ReadUntilSame(expected, &last));
    if (c.format == Format::kRgb32) SavePicture("mfcamera-no-signal", last, c.width, c.height);
    reader_.Reset();  // the reader shuts the source down
    source_.Reset();
    activate_->DetachObject();
  }
}

// A known frame published by a sender process, read through the platform's reader: the
// same picture in RGB32 at its own size, and elsewhere the converter's picture (fitted
// into the larger sizes) within one step.
TEST_F(MediaSourceTest, ShowsTheSendersFrameInEachFormat) {
  ReaderMark mark;
  ASSERT_TRUE(mark.Valid());
  test::ChildProcess sender;
  ASSERT_NO_FATAL_FAILURE(StartSender(sender, "mfsource", "steady:7:100000:30"));
  const Bytes frame = test::NumberedFrame(kWidth, kHeight, 7);
  const Bytes byHand = Rgb32ByHand(frame, kWidth, kHeight);
  struct Case {
    Format format;
    const char* name;
    int width, height, tolerance;
  };
  const Case cases[] = {
      {Format::kRgb32, "RGB32 640x480", 640, 480, 0},   {Format::kNv12, "NV12 640x480", 640, 480, 1},
      {Format::kYuy2, "YUY2 640x480", 640, 480, 1},     {Format::kNv12, "NV12 1280x720", 1280, 720, 1},
      {Format::kYuy2, "YUY2 1920x1080", 1920, 1080, 1}, {Format::kRgb32, "RGB32 1920x1080", 1920, 1080, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes expected = Converted(frame, kWidth, kHeight, c.format, c.width, c.height);
    if (c.format == Format::kRgb32 && c.width == kWidth) {
      ASSERT_EQ(expected, byHand) << "the converter's RGB32 is not the frame";
    }
    ASSERT_NO_FATAL_FAILURE(OpenReader(c.format, c.width, c.height));
    Bytes last;
    EXPECT_TRUE(ReadUntil(
        [&](const Bytes& picture) { return LargestDifference(picture, expected) <= c.tolerance; }, &last))
        << "largest difference " << LargestDifference(last, expected);
    reader_.Reset();
    source_.Reset();
    activate_->DetachObject();
  }
}

// A camera run by the system's frame server sees only the global section, which the
// source makes at its start and the sender joins: with the user's own section out of
// reach, the sender's frame still arrives.
TEST_F(MediaSourceTest, ShowsTheSendersFrameThroughTheGlobalSection) {
  SetEnvironmentVariableA("HALVIK_TEST_SECTION_UNREACHABLE", "1");
  test::ChildProcess sender;
  ASSERT_NO_FATAL_FAILURE(OpenWithSender(sender, "mfglobal", "steady:5:100000:30"));
  const Bytes frame = SentPicture(5);
  Bytes last;
  EXPECT_TRUE(ReadUntilSame(frame, &last));
  UniqueHandle global(OpenFileMappingA(FILE_MAP_READ, FALSE, section::GlobalSectionName().c_str()));
  EXPECT_TRUE(global) << "the source made no global section";
  SetEnvironmentVariableA("HALVIK_TEST_SECTION_UNREACHABLE", nullptr);
}

// Neither the user's section nor a global one within reach (a client's namespace without
// the one, names that may not be made for the other): with a sender feeding its own
// section all along, the source shows the tile and keeps answering.
TEST_F(MediaSourceTest, WithNoSectionWithinReachItShowsTheTileAndKeepsAnswering) {
  // Looked up by the source at its start and at every read, so held for the whole test.
  struct Switches {
    Switches() {
      SetEnvironmentVariableA("HALVIK_TEST_SECTION_UNREACHABLE", "1");
      SetEnvironmentVariableA("HALVIK_TEST_NO_GLOBAL_NAMES", "1");
    }
    ~Switches() {
      SetEnvironmentVariableA("HALVIK_TEST_SECTION_UNREACHABLE", nullptr);
      SetEnvironmentVariableA("HALVIK_TEST_NO_GLOBAL_NAMES", nullptr);
    }
  } const switches;
  test::ChildProcess sender;
  ASSERT_NO_FATAL_FAILURE(OpenWithSender(sender, "mfnosection", "steady:5:100000:30"));
  const Bytes tile = Converted(TileFrame(kWidth, kHeight), kWidth, kHeight, Format::kRgb32, kWidth, kHeight);
  int tiles = 0, others = 0;
  Bytes last;
  EXPECT_TRUE(ReadUntil(
      [&](const Bytes& picture) {
        ++(picture == tile ? tiles : others);
        return tiles + others == 30;
      },
      &last));
  EXPECT_EQ(tiles, 30) << others << " samples were no tile";
}

// Another process holds the section's name with nonsense of each kind, or with its pages
// only reserved: the source lives and shows black while that process beats as a live
// producer would, the no-signal tile otherwise.
TEST_F(MediaSourceTest, AHostileSectionGivesTheNoSignalTileOrBlack) {
  ASSERT_NO_FATAL_FAILURE(OpenReader(Format::kRgb32));
  const Bytes tile = TileFrame(kWidth, kHeight);
  ASSERT_FALSE(tile.empty());
  const Bytes noSignal = Rgb32ByHand(tile, kWidth, kHeight);
  Bytes black(noSignal.size(), 0);
  for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 255;
  for (const char* kind : {"garbage", "small", "hugewidth", "zeroslots", "oddseq", "reserved"}) {
    SCOPED_TRACE(kind);
    const std::string tag = test::UniqueTag("mfhostile");
    test::ChildProcess hostile;
    ASSERT_TRUE(hostile.Start("camera_hostile.exe", std::string("section ") + kind + " " + tag));
    ASSERT_TRUE(test::WaitForNamedEvent(tag + "-ready", 20000));
    const bool live = std::string(kind) == "hugewidth" || std::string(kind) == "oddseq";
    const Bytes& expected = live ? black : noSignal;
    Bytes last;
    EXPECT_TRUE(ReadUntilSame(expected, &last));
    test::SetNamedEvent(tag + "-go");
    EXPECT_EQ(hostile.Wait(20000), 0) << "the source wrote into the hostile section";
    // A beat goes stale only after seconds; then the section is let go, and the name is
    // free for the next process.
    EXPECT_TRUE(ReadUntilSame(noSignal, &last));
  }
}

// A producer that lives but published its last frame long ago: black, not the frame
// and not the no-signal picture.
TEST_F(MediaSourceTest, AStaleFrameShowsBlack) {
  ReaderMark mark;
  ASSERT_TRUE(mark.Valid());
  // The reader runs before the frame comes, so the fresh frame is seen whatever the
  // reader's start costs.
  ASSERT_NO_FATAL_FAILURE(OpenReader(Format::kRgb32));
  test::SenderProcess sender;
  ASSERT_TRUE(sender.Start("640x480x24", "9"));
  const Bytes frame = SentPicture(9);
  Bytes black(frame.size(), 0);
  for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 255;
  Bytes last;
  // The frame while it is fresh, then black once it is older than the section allows.
  EXPECT_TRUE(ReadUntilSame(frame, &last));
  EXPECT_TRUE(ReadUntilSame(black, &last)) << "not black";
  EXPECT_EQ(sender.Finish(1), 0);
}

// Capture stopped: the engine is in its still-image state and sends its still image
// every 100 ms. The camera shows that picture for as long as it comes, long past the age
// at which a single frame would turn black, and never the tile.
TEST_F(MediaSourceTest, ShowsTheStillImageWhileCaptureIsStopped) {
  test::ChildProcess sender;
  ASSERT_NO_FATAL_FAILURE(OpenWithSender(sender, "mfstill", "still:13:150"));
  const Bytes still = SentPicture(13);
  Bytes last;
  ASSERT_TRUE(ReadUntilSame(still, &last));
  SavePicture("mfcamera-still-image", last, kWidth, kHeight);

  // The producer says it shows its still image, not live frames.
  UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, section::SectionName().c_str()));
  ASSERT_TRUE(mapping);
  UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  ASSERT_TRUE(view);
  const section::Look look = section::LookAt(view.Get(), section::kSectionSize, GetTickCount());
  EXPECT_TRUE(look.alive);
  EXPECT_FALSE(look.sending);

  // Every picture for longer than a frame stays fresh is the still image.
  const DWORD start = GetTickCount();
  int pictures = 0;
  while (GetTickCount() - start < section::kStaleAfterMs + 1000) {
    DWORD stream = 0, flags = 0;
    LONGLONG time = 0;
    ComPtr<IMFSample> sample;
    ASSERT_EQ(reader_->ReadSample(MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, &stream, &flags, &time, sample.Put()), S_OK);
    if (!sample) continue;
    ++pictures;
    const Bytes picture = BufferBytes(sample.Get());
    ASSERT_EQ(picture, still) << "picture " << pictures << ", largest difference "
                              << LargestDifference(picture, still);
  }
  EXPECT_GT(pictures, 60);
}

// A producer at the camera's rate (33 ms, as the engine sends), each frame stamped with
// its number and the moment it was sent. Once the camera has had a second to learn where
// in its period the frames arrive, its samples keep a steady place after them, moved
// toward just after them as Pellam's are, so no frame waits about a whole period and none
// is shown twice or lost. A camera at another rate than the producer fails these bounds
// (its frames drift through its period); the figures printed show where the phase went.
TEST_F(MediaSourceTest, SamplesFollowTheProducersPhase) {
  // The camera runs before the sender starts, so that where in its period the frames
  // arrive is a matter of chance, not of the two starting together.
  mark_ = std::make_unique<ReaderMark>();
  ASSERT_TRUE(mark_->Valid());
  ASSERT_NO_FATAL_FAILURE(OpenReader(Format::kRgb32));
  const Bytes tile = Rgb32ByHand(TileFrame(kWidth, kHeight), kWidth, kHeight);
  Bytes last;
  ASSERT_TRUE(ReadUntilSame(tile, &last));
  test::ChildProcess sender;
  ASSERT_NO_FATAL_FAILURE(StartSender(sender, "mfphase", "stream:300:30"));
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  struct Shown {
    std::uint32_t number;
    LONGLONG latency;  // from sending to the client having it, counter ticks
  };
  std::vector<Shown> shown;
  const DWORD start = GetTickCount();
  while (shown.size() < 240 && GetTickCount() - start < 20000) {
    DWORD stream = 0, flags = 0;
    LONGLONG time = 0;
    ComPtr<IMFSample> sample;
    ASSERT_EQ(reader_->ReadSample(MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, &stream, &flags, &time, sample.Put()), S_OK);
    LARGE_INTEGER received;
    QueryPerformanceCounter(&received);
    if (!sample) continue;
    const Bytes picture = BufferBytes(sample.Get());
    if (picture.size() != static_cast<std::size_t>(kWidth) * kHeight * 4) continue;
    // The stamp is in the frame's first 12 bytes: the first pixels of its bottom row.
    std::uint8_t stamp[12];
    const std::size_t lastRow = static_cast<std::size_t>(kHeight - 1) * kWidth * 4;
    for (int i = 0; i < 12; ++i) stamp[i] = picture[lastRow + static_cast<std::size_t>(i / 3) * 4 + i % 3];
    LONGLONG sent = 0;
    std::uint32_t number = 0;
    std::memcpy(&sent, stamp, 8);
    std::memcpy(&number, stamp + 8, 4);
    if (number == 0 || number > 300) continue;  // the tile before the first frame
    shown.push_back({number, received.QuadPart - sent});
  }
  ASSERT_GE(shown.size(), 120u) << "too few frames shown";
  // From the third second on: the phase is learnt.
  const std::size_t from = 60;
  int repeated = 0, skipped = 0;
  std::vector<LONGLONG> latencies;
  for (std::size_t i = from; i < shown.size(); ++i) {
    latencies.push_back(shown[i].latency);
    const std::uint32_t step = shown[i].number - shown[i - 1].number;
    if (step == 0) ++repeated;
    if (step > 1) skipped += static_cast<int>(step - 1);
  }
  std::sort(latencies.begin(), latencies.end());
  const double tickMs = 1000.0 / static_cast<double>(frequency.QuadPart);
  const auto at = [&](std::size_t percent) {
    return static_cast<double>(latencies[(latencies.size() - 1) * percent / 100]) * tickMs;
  };
  std::printf("samples %zu: repeated %d, frames skipped %d; latency p5 %.1f ms, median %.1f ms, p95 %.1f ms\n",
              latencies.size(), repeated, skipped, at(5), at(50), at(95));
  constexpr double kPeriodMs = 33.0;
  const int samples = static_cast<int>(latencies.size());
  EXPECT_LE(repeated * 10, samples) << "samples fall among the frames' arrivals";
  EXPECT_LE(skipped * 10, samples);
  EXPECT_LT(at(95) - at(5), kPeriodMs / 4) << "the frames do not keep their place in the camera's period";
  EXPECT_LT(at(95), kPeriodMs * 0.8) << "frames wait for about a whole period";
}

// PellamMF.dll loaded by hand, with its class object and its unload answer. Let go only
// when it says it may unload: code of a leaked source may still run in it.
class PellamMfModule {
 public:
  using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  using CanUnloadNowFn = HRESULT(WINAPI*)();

  PellamMfModule() : module_(LoadLibraryA(test::SiblingPath("PellamMF.dll").c_str())) {
    if (!module_) return;
    getClassObject = reinterpret_cast<GetClassObjectFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "DllGetClassObject")));
    canUnloadNow =
        reinterpret_cast<CanUnloadNowFn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "DllCanUnloadNow")));
  }
  ~PellamMfModule() {
    if (module_ && canUnloadNow && canUnloadNow() == S_OK) FreeLibrary(module_);
  }
  PellamMfModule(const PellamMfModule&) = delete;
  PellamMfModule& operator=(const PellamMfModule&) = delete;
  bool Valid() const { return getClassObject && canUnloadNow; }

  GetClassObjectFn getClassObject = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;

 private:
  HMODULE module_;
};

// The DLL's entry points called directly, as COM calls them and as they may be misused:
// a class object for our class only, whose instances are activators and never the
// source itself, and a module that may unload only once nothing of it lives.
TEST(PellamMfExportsTest, ClassObjectsAndUnloading) {
  ComInit com(COINIT_MULTITHREADED);
  PellamMfModule dll;
  ASSERT_TRUE(dll.Valid());
  {
    EXPECT_EQ(dll.getClassObject(kCameraSourceClsid, IID_IClassFactory, nullptr), E_POINTER);
    void* none = &none;
    EXPECT_EQ(dll.getClassObject(IID_IUnknown, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(dll.getClassObject(kCameraSourceClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<IMFMediaSource> source;
    EXPECT_EQ(factory->CreateInstance(nullptr, __uuidof(IMFMediaSource), source.PutVoid()), E_NOINTERFACE);
    ComPtr<IUnknown> outer;
    EXPECT_EQ(factory->CreateInstance(factory.Get(), IID_IUnknown, outer.PutVoid()), CLASS_E_NOAGGREGATION);
    ComPtr<IMFActivate> activate;
    ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IMFActivate), activate.PutVoid()), S_OK);
    factory.Reset();
    EXPECT_EQ(dll.canUnloadNow(), S_FALSE) << "an activator lives";
  }
  EXPECT_EQ(dll.canUnloadNow(), S_OK);
}

// A client that lets the source go without calling Shutdown: the source and its stream
// are destroyed all the same (the module may unload), whether the source never ran or
// its worker was delivering samples. A stream the client keeps outlives its source as
// a shut-down stream.
TEST(PellamMfExportsTest, ASourceLetGoWithoutShutdownIsDestroyed) {
  ComInit com(COINIT_MULTITHREADED);
  ASSERT_EQ(MFStartup(MF_VERSION), S_OK);
  PellamMfModule dll;
  ASSERT_TRUE(dll.Valid());
  struct Case {
    const char* name;
    bool start, keepStream;
  };
  const Case cases[] = {
      {"never started", false, false},
      {"delivering samples", true, false},
      {"delivering samples, stream kept", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IMFMediaStream> stream;
    {
      ComPtr<IClassFactory> factory;
      ASSERT_EQ(dll.getClassObject(kCameraSourceClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
      ComPtr<IMFActivate> activate;
      ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IMFActivate), activate.PutVoid()), S_OK);
      ComPtr<IMFMediaSource> source;
      ASSERT_EQ(activate->ActivateObject(__uuidof(IMFMediaSource), source.PutVoid()), S_OK);
      ASSERT_EQ(activate->DetachObject(), S_OK);  // the activator lets go; the client holds the source alone
      if (c.start) {
        ASSERT_NO_FATAL_FAILURE(StartSource(source.Get(), kNewStream, &stream));
        ASSERT_EQ(stream->RequestSample(nullptr), S_OK);
        ASSERT_EQ(NextEvent(stream.Get()), kMediaSample);
        ASSERT_EQ(stream->RequestSample(nullptr), S_OK);  // one still waiting when the source goes
      }
      if (!c.keepStream) stream.Reset();
      EXPECT_EQ(dll.canUnloadNow(), S_FALSE) << "the source lives";
    }
    if (c.keepStream) {
      EXPECT_EQ(dll.canUnloadNow(), S_FALSE) << "the stream lives";
      ComPtr<IMFMediaSource> back;
      EXPECT_EQ(stream->GetMediaSource(back.Put()), MF_E_SHUTDOWN);
      EXPECT_EQ(stream->RequestSample(nullptr), MF_E_SHUTDOWN);
    }
    stream.Reset();
    EXPECT_EQ(dll.canUnloadNow(), S_OK) << "the source or its stream was not destroyed";
  }
  MFShutdown();
}

}  // namespace
}  // namespace halvik
