/*
 * Builds the memory a camera sample is made of and the pictures that can go into it. A buffer from
 * CreatePictureBuffer is locked through CBufferLock, which turns its address and pitch into an
 * OutputPicture; FillBlack, CTilePicture::CopyTo or a conversion then writes to that, and Unlock
 * hands the buffer back. Plane sizes must agree throughout, so the planes sit back to back at one
 * pitch here. CFrameCopy works on the input side and keeps its own copy of a frame, so converting
 * needs no access to the section.
 */
#include "mfcamera/source/sample_picture.h"

#include <mfapi.h>
#include <mferror.h>

#include <cstring>
#include <new>

#include "mfcamera/core/picture_layout.h"

namespace halvik::mfcamera {
namespace {

// Rows of all planes together: they follow each other at one pitch, and NV12's second
// plane has half the rows of the first.
std::size_t PlaneRows(const StreamFormat& format) {
  const auto rows = static_cast<std::size_t>(format.height);
  // An NV12 picture 720 rows high counts 1080: 720 of luma and 360 of interleaved chroma.
  return format.format == Format::kNv12 ? rows * 3 / 2 : rows;
}

// A picture's planes laid out one after the other at the default stride.
OutputPicture Unpadded(const StreamFormat& format, std::uint8_t* bytes) {
  OutputPicture picture;
  picture.format = format.format;
  picture.width = format.width;
  picture.height = format.height;
  const std::ptrdiff_t pitch = DefaultStride(format);
  const std::size_t first = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(format.height);
  picture.planes[0] = Plane{bytes, pitch, first};
  if (format.format == Format::kNv12) picture.planes[1] = Plane{bytes + first, pitch, PictureBytes(format) - first};
  return picture;
}

}  // namespace

HRESULT CreatePictureBuffer(const StreamFormat& format, IMFMediaBuffer** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  const DWORD fourcc = SubtypeOf(format.format).Data1;
  ComPtr<IMFMediaBuffer> buffer;
  HRESULT hr = MFCreate2DMediaBuffer(format.width, format.height, fourcc, FALSE, buffer.Put());
  // Any failure of the 2D buffer leads here, so the caller sees an error only when plain memory
  // fails too.
  if (FAILED(hr)) hr = MFCreateMemoryBuffer(PictureBytes(format), buffer.Put());
  if (FAILED(hr)) return hr;
  *result = buffer.Detach();
  return S_OK;
}

// The members are set only after every check has passed. A failed call therefore leaves the object
// unlocked, and each early return has to undo its own lock.
HRESULT CBufferLock::Lock(IMFMediaBuffer* buffer, const StreamFormat& format) {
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
    // Lock2D reports no length, so it is worked out from the pitch: NV12 at 720 rows and a pitch
    // of 2048 gives 1080 * 2048 = 2211840 bytes, of which the second plane gets 737280.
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
  buffer_ = ComPtr<IMFMediaBuffer>(buffer);
  buffer2d_ = std::move(buffer2d);
  length_ = PictureBytes(format);

  picture_ = OutputPicture{};
  picture_.format = format.format;
  picture_.width = format.width;
  picture_.height = format.height;
  const std::size_t firstBytes = static_cast<std::size_t>(pitch) * format.height;
  picture_.planes[0] = Plane{top, pitch, firstBytes};
  if (format.format == Format::kNv12) picture_.planes[1] = Plane{top + firstBytes, pitch, capacity - firstBytes};
  return S_OK;
}

// A held buffer_ is what marks the lock, so repeated calls do nothing. buffer2d_ records which
// kind of lock was taken, and the unlock must be of the same kind.
void CBufferLock::Unlock() {
  if (!buffer_) return;
  if (buffer2d_)
    buffer2d_->Unlock2D();
  else
    buffer_->Unlock();
  buffer_->SetCurrentLength(length_);
  buffer2d_.Reset();
  buffer_.Reset();
}

void FillBlack(const OutputPicture& picture) {
  const Layout layout = LayoutOf(picture.format, picture.width, picture.height);
  for (int p = 0; p < layout.planes; ++p) {
    const PlaneShape& shape = layout.shape[p];
    for (std::int32_t row = 0; row < shape.rows; ++row) {
      std::uint8_t* out = picture.planes[p].data + row * picture.planes[p].pitch;
      // Each step writes a whole black pattern, so rowBytes has to be a multiple of bytesPerPixel.
      // Padding between rows is left alone.
      for (std::int32_t at = 0; at < shape.rowBytes; at += shape.bytesPerPixel)
        std::memcpy(out + at, shape.black, static_cast<std::size_t>(shape.bytesPerPixel));
    }
  }
}

bool CTilePicture::Make(const camera::LogoTile& tile, const StreamFormat& format, PictureConverter& converter) {
  bytes_.reset();
  format_ = StreamFormat{};
  // Rows of width * 3 bytes, as the tile is drawn; every offered width keeps them at a
  // multiple of four, as a published frame's rows are.
  const std::size_t frameBytes = static_cast<std::size_t>(format.width) * 3 * static_cast<std::size_t>(format.height);
  std::unique_ptr<std::uint8_t[]> frame(new (std::nothrow) std::uint8_t[frameBytes]);
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[PictureBytes(format)]);
  // A width of 1280 gives rows of 3840 bytes and passes; 642 gives 1926, two over a multiple of
  // four, and is refused.
  if (!frame || !bytes || format.width * 3 % 4 != 0) return false;
  camera::DrawLogoTile(tile, frame.get(), frameBytes, format.width, format.height);
  const OutputPicture output = Unpadded(format, bytes.get());
  const SourceFrame source{frame.get(), frameBytes, format.width, format.height};
  if (converter.Convert(source, output) != Result::kOk) return false;
  // Stored only after the conversion succeeded, so MadeFor never accepts a half-made picture.
  bytes_ = std::move(bytes);
  format_ = format;
  return true;
}

bool CTilePicture::MadeFor(const StreamFormat& format) const {
  return bytes_ && format_.format == format.format && format_.width == format.width &&
         format_.height == format.height;
}

// Copies row by row because the target's pitch may be wider than the stored one. With no picture
// made, the target stays untouched.
void CTilePicture::CopyTo(const OutputPicture& picture) const {
  if (!bytes_) return;
  const OutputPicture stored = Unpadded(format_, bytes_.get());
  const Layout layout = LayoutOf(format_.format, format_.width, format_.height);
  for (int p = 0; p < layout.planes; ++p)
    for (std::int32_t row = 0; row < layout.shape[p].rows; ++row)
      std::memcpy(picture.planes[p].data + row * picture.planes[p].pitch,
                  stored.planes[p].data + row * stored.planes[p].pitch,
                  static_cast<std::size_t>(layout.shape[p].rowBytes));
}

bool CFrameCopy::Allocate() {
  // Rows of the widest frame, padded to four bytes, as the section stores them.
  const std::size_t bytes = (static_cast<std::size_t>(kMaxWidth) * 3 + 3) / 4 * 4 * kMaxHeight;
  pixels_.reset(new (std::nothrow) std::uint8_t[bytes]);
  // Without memory the capacity is 0, which makes Take refuse any frame that has bytes.
  capacity_ = pixels_ ? bytes : 0;
  return capacity_ != 0;
}

bool CFrameCopy::Take(const section::FrameView& frame) {
  // A refusal comes before any write, so the frame taken earlier stays whole.
  if (frame.bit != 24 || !frame.pixels || frame.bytes > capacity_) return false;
  std::memcpy(pixels_.get(), frame.pixels, static_cast<std::size_t>(frame.bytes));
  length_ = static_cast<std::size_t>(frame.bytes);
  width_ = frame.width;
  height_ = frame.height;
  return true;
}

}  // namespace halvik::mfcamera
