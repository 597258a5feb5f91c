#include "mfcamera/source/media_types.h"

#include <mfapi.h>

#include "common/win/owners.h"

namespace halvik::mfcamera {

const GUID& SubtypeOf(Format format) {
  switch (format) {
    case Format::kNv12: return MFVideoFormat_NV12;
    case Format::kYuy2: return MFVideoFormat_YUY2;
    case Format::kRgb32: break;
  }
  return MFVideoFormat_RGB32;
}

// Counts the first plane only: at 640 pixels wide a row is 640 bytes in NV12, 1280 in YUY2 and
// 2560 in RGB32.
std::int32_t DefaultStride(const StreamFormat& format) {
  switch (format.format) {
    case Format::kNv12: return format.width;
    case Format::kYuy2: return format.width * 2;
    case Format::kRgb32: break;
  }
  return format.width * 4;
}

std::uint32_t PictureBytes(const StreamFormat& format) {
  const auto pixels = static_cast<std::uint32_t>(format.width) * static_cast<std::uint32_t>(format.height);
  switch (format.format) {
    // A full luma plane plus a half-height plane of chroma pairs: 640x480 is 307200 pixels, so
    // 460800 bytes.
    case Format::kNv12: return pixels * 3 / 2;
    case Format::kYuy2: return pixels * 2;
    case Format::kRgb32: break;
  }
  return pixels * 4;
}

namespace {

struct ColourDescription {
  UINT32 primaries;
  UINT32 transfer;
  UINT32 range;
  UINT32 matrix;  // Unknown for RGB32, which has none
};

ColourDescription ColourOf(const StreamFormat& format) {
  if (format.format == Format::kRgb32)
    return {MFVideoPrimaries_BT709, MFVideoTransFunc_sRGB, MFNominalRange_0_255, MFVideoTransferMatrix_Unknown};
  const bool hd = MatrixForSize(format.width, format.height) == Matrix::kBt709;
  return {MFVideoPrimaries_BT709, MFVideoTransFunc_709, MFNominalRange_16_235,
          hd ? MFVideoTransferMatrix_BT709 : MFVideoTransferMatrix_BT601};
}

// Everything a player needs to show the colours as they were, so that none guesses.
// The pixels come from screens and movies in sRGB: BT.709 primaries at every size. The
// YCbCr formats carry the matrix and the limited range the converter writes and the
// video transfer that goes with them, as a camera's do; RGB32 keeps the frame's values
// as they are, full range on the sRGB curve.
HRESULT SetColourDescription(IMFMediaType* type, const StreamFormat& format) {
  const ColourDescription colour = ColourOf(format);
  HRESULT hr = type->SetUINT32(MF_MT_VIDEO_PRIMARIES, colour.primaries);
  if (SUCCEEDED(hr)) hr = type->SetUINT32(MF_MT_TRANSFER_FUNCTION, colour.transfer);
  if (SUCCEEDED(hr)) hr = type->SetUINT32(MF_MT_VIDEO_NOMINAL_RANGE, colour.range);
  if (SUCCEEDED(hr) && colour.matrix != MFVideoTransferMatrix_Unknown)
    hr = type->SetUINT32(MF_MT_YUV_MATRIX, colour.matrix);
  return hr;
}

}  // namespace

HRESULT CreateMediaType(const StreamFormat& format, IMFMediaType** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  ComPtr<IMFMediaType> type;
  HRESULT hr = MFCreateMediaType(type.Put());
  IMFMediaType* t = type.Get();
  if (SUCCEEDED(hr)) hr = t->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
  if (SUCCEEDED(hr)) hr = t->SetGUID(MF_MT_SUBTYPE, SubtypeOf(format.format));
  if (SUCCEEDED(hr)) hr = MFSetAttributeSize(t, MF_MT_FRAME_SIZE, format.width, format.height);
  if (SUCCEEDED(hr)) hr = MFSetAttributeRatio(t, MF_MT_FRAME_RATE, kFramesPerSecond, 1);
  if (SUCCEEDED(hr)) hr = MFSetAttributeRatio(t, MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
  if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
  // Positive: every format is written top-down (the converter's rule, RGB32 included).
  if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(DefaultStride(format)));
  if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_FIXED_SIZE_SAMPLES, TRUE);
  if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_ALL_SAMPLES_INDEPENDENT, TRUE);
  if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_SAMPLE_SIZE, PictureBytes(format));
  if (SUCCEEDED(hr)) hr = SetColourDescription(t, format);
  if (FAILED(hr)) return hr;
  *result = type.Detach();
  return S_OK;
}

bool FormatOfMediaType(IMFMediaType* type, StreamFormat* result) {
  if (!type || !result) return false;
  GUID major{}, subtype{};
  UINT32 width = 0, height = 0;
  if (FAILED(type->GetGUID(MF_MT_MAJOR_TYPE, &major)) || major != MFMediaType_Video) return false;
  if (FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype))) return false;
  if (FAILED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height))) return false;
  // Subtype and frame size alone decide the match; the rate and stride in the client's type are
  // not read. The caller receives the table's own entry, and its result is untouched when nothing
  // matches.
  for (const StreamFormat& offered : kOfferedFormats) {
    if (SubtypeOf(offered.format) != subtype) continue;
    if (static_cast<UINT32>(offered.width) != width || static_cast<UINT32>(offered.height) != height) continue;
    *result = offered;
    return true;
  }
  return false;
}

}  // namespace halvik::mfcamera
