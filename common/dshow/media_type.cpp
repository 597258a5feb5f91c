/*
 * Manages the two things an AM_MEDIA_TYPE points to: a CoTaskMem format block and an optional
 * counted interface. The free functions copy, compare and release raw structs, and the MediaType
 * class builds its copying, moving and destruction on them. An all-zero struct is the empty state
 * throughout, which can be freed again without effect.
 */
#include "common/dshow/media_type.h"

#include <cstring>
#include <utility>

namespace halvik::dshow {

void FreeMediaTypeContents(AM_MEDIA_TYPE& type) {
  if (type.pbFormat) CoTaskMemFree(type.pbFormat);
  type.pbFormat = nullptr;
  type.cbFormat = 0;
  if (type.pUnk) type.pUnk->Release();
  type.pUnk = nullptr;
}

HRESULT CopyMediaTypeTo(AM_MEDIA_TYPE& dst, const AM_MEDIA_TYPE& src) {
  // `dst` is overwritten without being freed, so it must own nothing beforehand. The borrowed
  // format pointer is cleared at once, so that a failure cannot leave two owners of one block.
  dst = src;
  dst.pbFormat = nullptr;
  dst.cbFormat = 0;
  if (src.cbFormat && src.pbFormat) {
    dst.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(src.cbFormat));
    if (!dst.pbFormat) {
      dst = AM_MEDIA_TYPE{};
      return E_OUTOFMEMORY;
    }
    std::memcpy(dst.pbFormat, src.pbFormat, src.cbFormat);
    dst.cbFormat = src.cbFormat;
  }
  // The reference is added after the last step that can fail, so the error path has none to give
  // back.
  if (dst.pUnk) dst.pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaTypeCopy(const AM_MEDIA_TYPE& src) {
  auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!copy) return nullptr;
  if (FAILED(CopyMediaTypeTo(*copy, src))) {
    CoTaskMemFree(copy);
    return nullptr;
  }
  return copy;
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  FreeMediaTypeContents(*type);
  CoTaskMemFree(type);
}

bool SameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
  if (a.majortype != b.majortype || a.subtype != b.subtype || a.formattype != b.formattype) return false;
  if (a.cbFormat != b.cbFormat) return false;
  if (a.cbFormat == 0) return true;
  // Sizes are equal and nonzero here; a missing block matches only another missing block.
  if (!a.pbFormat || !b.pbFormat) return a.pbFormat == b.pbFormat;
  return std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0;
}

MediaType::MediaType() : type_{} {}

MediaType::~MediaType() { FreeMediaTypeContents(type_); }

MediaType::MediaType(const MediaType& other) : type_{} { Set(other.type_); }

MediaType& MediaType::operator=(const MediaType& other) {
  if (this != &other) Set(other.type_);
  return *this;
}

MediaType::MediaType(MediaType&& other) noexcept : type_(std::exchange(other.type_, AM_MEDIA_TYPE{})) {}

MediaType& MediaType::operator=(MediaType&& other) noexcept {
  if (this != &other) {
    FreeMediaTypeContents(type_);
    type_ = std::exchange(other.type_, AM_MEDIA_TYPE{});
  }
  return *this;
}

HRESULT MediaType::Set(const AM_MEDIA_TYPE& type) {
  if (&type == &type_) return S_OK;
  AM_MEDIA_TYPE copy;
  // The copy is made before the old contents are freed, as `type` may share pointers with them.
  const HRESULT hr = CopyMediaTypeTo(copy, type);
  FreeMediaTypeContents(type_);
  type_ = copy;  // empty when the copy failed
  return hr;
}

void MediaType::Clear() {
  FreeMediaTypeContents(type_);
  type_ = AM_MEDIA_TYPE{};
}

BYTE* MediaType::AllocFormat(ULONG size) {
  BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(size));
  // On failure the old format block and its size stay as they were.
  if (!block) return nullptr;
  std::memset(block, 0, size);
  if (type_.pbFormat) CoTaskMemFree(type_.pbFormat);
  type_.pbFormat = block;
  type_.cbFormat = size;
  return block;
}

}  // namespace halvik::dshow
