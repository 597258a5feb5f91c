// The picture of one sample: a media buffer of the stream's format, locked as the
// converter's output, filled with the newest frame of the shared section, or with the
// no-signal tile or black when there is none to show.
#pragma once

#include <windows.h>
#include <mfobjects.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "camera/core/frame_copy.h"
#include "common/win/owners.h"
#include "mfcamera/core/picture.h"
#include "mfcamera/source/media_types.h"
#include "transport/section_read.h"

namespace halvik::mfcamera {

// A buffer the size of one picture, top-down: a 2D buffer where the platform makes one
// for the format, else plain memory with rows of the default stride.
HRESULT CreatePictureBuffer(const StreamFormat& format, IMFMediaBuffer** result);

// Holds a buffer locked for writing and describes it as the converter's output. The
// buffer's length is set to the whole picture when the lock ends.
class CBufferLock {
 public:
  CBufferLock() = default;
  ~CBufferLock() { Unlock(); }
  CBufferLock(const CBufferLock&) = delete;
  CBufferLock& operator=(const CBufferLock&) = delete;

  HRESULT Lock(IMFMediaBuffer* buffer, const StreamFormat& format);
  void Unlock();
  const OutputPicture& Picture() const { return picture_; }

 private:
  ComPtr<IMFMediaBuffer> buffer_;
  ComPtr<IMF2DBuffer> buffer2d_;
  DWORD length_ = 0;
  OutputPicture picture_{};
};

// Black in the picture's format: what the camera shows while a producer lives but its
// newest frame is old or unusable.
void FillBlack(const OutputPicture& picture);

// A picture made once for a stream's format and copied into each sample that shows it:
// the no-signal tile, repeated from the top-left corner as the DirectShow camera draws
// it, then converted as a frame of that size would be. A missing tile gives black.
class CTilePicture {
 public:
  // False when there is no memory for it or the conversion refuses the size; the
  // picture is then empty.
  bool Make(const camera::LogoTile& tile, const StreamFormat& format, PictureConverter& converter);
  bool MadeFor(const StreamFormat& format) const;
  // Copies the picture into a locked buffer of the format it was made for.
  void CopyTo(const OutputPicture& picture) const;

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;  // the output's planes, rows at the default stride
  StreamFormat format_{};
};

// The section reader's client: copies the frame out while its slot is guarded, to be
// converted afterwards. A copy takes well under a millisecond; a conversion to one of
// the larger pictures on a slow machine can outlast the slot's turn before the producer
// writes it again, and every such read would be torn.
class CFrameCopy final : public section::FrameSink {
 public:
  // Room for the largest frame the converter takes; false when it cannot be had.
  bool Allocate();
  bool Take(const section::FrameView& frame) override;
  // The frame last taken.
  SourceFrame Frame() const { return SourceFrame{pixels_.get(), length_, width_, height_}; }

 private:
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
  std::int32_t width_ = 0, height_ = 0;
};

}  // namespace halvik::mfcamera
