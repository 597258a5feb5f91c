/*
 * Creates the buffer of a sample, presents its memory as planes to write, and can paint those
 * planes in one shade; separately, it keeps a private copy of a section frame. CBufferLock hides
 * whether the buffer is 2D or plain memory, so whoever writes the picture sees one layout. Picture
 * describes writable memory only between a successful Lock and the matching Unlock. CFrameCopy
 * needs Allocate before Take, because its capacity starts at zero.
 */
#include "mfcamera/source/sample_picture.h"

#include <mfapi.h>
#include <mferror.h>

#include <cstring>
#include <new>

namespace halvik::mfcamera {
namespace {

// Dark grey of the no-signal picture: RGB 64,64,64, whose limited-range luma is 71.
constexpr std::uint8_t kGreyRgb = 64;
// Limited range maps 0-255 to 16-235: 16 + 64 * 219 / 255 is 70.96, rounded to 71.
constexpr std::uint8_t kGreyLuma = 71;
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

// The row's byte count must be a multiple of the pattern's, or the last copy would run past the
// row. Padding between rows is left as it was.
void FillRows(const Plane& plane, std::int32_t rows, std::int32_t rowBytes, const std::uint8_t* pattern,
              std::int32_t patternBytes) {
  for (std::int32_t row = 0; row < rows; ++row) {
    std::uint8_t* out = plane.data + row * plane.pitch;
    for (std::int32_t at = 0; at < rowBytes; at += patternBytes) std::memcpy(out + at, pattern, patternBytes);
  }
}

// Rows of all planes together: they follow each other at one pitch, and NV12's second
// plane has half the rows of the first.
std::size_t PlaneRows(const StreamFormat& format) {
  const auto rows = static_cast<std::size_t>(format.height);
  return format.format == Format::kNv12 ? rows * 3 / 2 : rows;
}

}  // namespace

HRESULT CreatePictureBuffer(const StreamFormat& format, IMFMediaBuffer** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // The first field of a video subtype GUID is its FOURCC, or a D3DFORMAT number for RGB32, which
  // is the form this call takes.
  const DWORD fourcc = SubtypeOf(format.format).Data1;
  ComPtr<IMFMediaBuffer> buffer;
  HRESULT hr = MFCreate2DMediaBuffer(format.width, format.height, fourcc, FALSE, buffer.Put());
  if (FAILED(hr)) hr = MFCreateMemoryBuffer(PictureBytes(format), buffer.Put());
  if (FAILED(hr)) return hr;
  *result = buffer.Detach();
  return S_OK;
}

HRESULT CBufferLock::Lock(IMFMediaBuffer* buffer, const StreamFormat& format) {
  // Ends an earlier lock first, so one object can serve several buffers in turn.
  Unlock();
  if (!buffer) return E_POINTER;
  ComPtr<IMF2DBuffer> buffer2d;
  std::uint8_t* top = nullptr;
  std::ptrdiff_t pitch = DefaultStride(format);
  std::size_t capacity = 0;
  if (SUCCEEDED(buffer->QueryInterface(__uuidof(IMF2DBuffer), buffer2d.PutVoid()))) {
    BYTE* scan0 = nullptr;
    LONG scanPitch = 0;
    HRESULT hr = buffer2d->Lock2D(&scan0, &scanPitch);
    if (FAILED(hr)) return hr;
    if (scanPitch < DefaultStride(format)) {  // bottom-up or narrower than a row: not ours
      buffer2d->Unlock2D();
      return MF_E_INVALIDREQUEST;
    }
    top = scan0;
    pitch = scanPitch;
    // Lock2D reports no size, so it is worked out from the real pitch: NV12 at 720 rows and a
    // pitch of 1536 gives 1080 * 1536 = 1658880 bytes.
    capacity = PlaneRows(format) * static_cast<std::size_t>(pitch);
  } else {
    BYTE* data = nullptr;
    DWORD maxLength = 0;
    HRESULT hr = buffer->Lock(&data, &maxLength, nullptr);
    if (FAILED(hr)) return hr;
    top = data;
    capacity = maxLength;
    if (capacity < PlaneRows(format) * static_cast<std::size_t>(pitch)) {
      buffer->Unlock();
      return MF_E_BUFFERTOOSMALL;
    }
  }
  // The members are set only once the lock is held. The failure paths above undo their own lock,
  // and Unlock then finds nothing to do.
  buffer_ = ComPtr<IMFMediaBuffer>(buffer);
  buffer2d_ = std::move(buffer2d);
  length_ = PictureBytes(format);

  picture_ = OutputPicture{};
  picture_.format = format.format;
  picture_.width = format.width;
  picture_.height = format.height;
  const std::size_t firstBytes = static_cast<std::size_t>(pitch) * format.height;
  picture_.planes[0] = Plane{top, pitch, firstBytes};
  // The chroma plane starts right after the luma rows, padding included. At 640x480 with a pitch
  // of 640 that is offset 307200, with 153600 bytes left in a buffer of 460800.
  if (format.format == Format::kNv12) picture_.planes[1] = Plane{top + firstBytes, pitch, capacity - firstBytes};
  return S_OK;
}

void CBufferLock::Unlock() {
  if (!buffer_) return;
  if (buffer2d_)
    buffer2d_->Unlock2D();
  else
    buffer_->Unlock();
  // The length leaves out row padding, even where the pitch is wider than a row. References go
  // last, since the calls before need them.
  buffer_->SetCurrentLength(length_);
  buffer2d_.Reset();
  buffer_.Reset();
}

void FillSolid(const OutputPicture& picture, Shade shade) {
  const bool grey = shade == Shade::kNoSignal;
  const std::uint8_t luma = grey ? kGreyLuma : kBlackLuma;
  const std::int32_t width = picture.width, height = picture.height;
  switch (picture.format) {
    case Format::kNv12: {
      const std::uint8_t chroma[2] = {kNeutralChroma, kNeutralChroma};
      FillRows(picture.planes[0], height, width, &luma, 1);
      // Half as many chroma pairs as pixels, two bytes each, make a chroma row as many bytes long
      // as a luma row.
      FillRows(picture.planes[1], height / 2, width, chroma, 2);
      return;
    }
    case Format::kYuy2: {
      // Luma and chroma bytes alternate in YUY2, and both chroma values are neutral, so one pair
      // repeated fills the row.
      const std::uint8_t pair[2] = {luma, kNeutralChroma};
      FillRows(picture.planes[0], height, width * 2, pair, 2);
      return;
    }
    case Format::kRgb32: break;
  }
  const std::uint8_t value = grey ? kGreyRgb : 0;
  const std::uint8_t pixel[4] = {value, value, value, 255};
  FillRows(picture.planes[0], height, width * 4, pixel, 4);
}

bool CFrameCopy::Allocate() {
  // Rows of the widest frame, padded to four bytes, as the section stores them.
  const std::size_t bytes = (static_cast<std::size_t>(kMaxWidth) * 3 + 3) / 4 * 4 * kMaxHeight;
  // A failed allocation leaves the capacity at zero, and Take then refuses any frame that has
  // bytes.
  pixels_.reset(new (std::nothrow) std::uint8_t[bytes]);
  capacity_ = pixels_ ? bytes : 0;
  return capacity_ != 0;
}

bool CFrameCopy::Take(const section::FrameView& frame) {
  // The size is checked before the copy, which would otherwise overrun the buffer. A refused frame
  // leaves the previous copy and its dimensions intact.
  if (frame.bit != 24 || !frame.pixels || frame.bytes > capacity_) return false;
  std::memcpy(pixels_.get(), frame.pixels, static_cast<std::size_t>(frame.bytes));
  length_ = static_cast<std::size_t>(frame.bytes);
  width_ = frame.width;
  height_ = frame.height;
  return true;
}

}  // namespace halvik::mfcamera
