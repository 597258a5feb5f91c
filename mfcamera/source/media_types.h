// The pictures the camera offers: each output format at each size, all at 30 frames a
// second, in the order a client sees them (NV12 first, which most setups prefer, then
// YUY2 and RGB32 for older applications), and the media types that describe them.
#pragma once

#include <windows.h>
#include <mfobjects.h>

#include <array>
#include <cstdint>

#include "mfcamera/core/picture.h"

namespace halvik::mfcamera {

struct StreamFormat {
  Format format = Format::kNv12;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

inline constexpr UINT32 kFramesPerSecond = 30;

inline constexpr std::array<StreamFormat, 9> kOfferedFormats{{
    {Format::kNv12, 640, 480},
    {Format::kNv12, 1280, 720},
    {Format::kNv12, 1920, 1080},
    {Format::kYuy2, 640, 480},
    {Format::kYuy2, 1280, 720},
    {Format::kYuy2, 1920, 1080},
    {Format::kRgb32, 640, 480},
    {Format::kRgb32, 1280, 720},
    {Format::kRgb32, 1920, 1080},
}};

const GUID& SubtypeOf(Format format);
// Bytes of one top-down row of the picture's first plane.
std::int32_t DefaultStride(const StreamFormat& format);
// Bytes of a whole picture without row padding.
std::uint32_t PictureBytes(const StreamFormat& format);

HRESULT CreateMediaType(const StreamFormat& format, IMFMediaType** result);
// The offered format a media type asks for; false for anything we do not offer.
bool FormatOfMediaType(IMFMediaType* type, StreamFormat* result);

}  // namespace halvik::mfcamera
