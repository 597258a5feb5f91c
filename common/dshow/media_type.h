// Owner of one AM_MEDIA_TYPE: its format block (CoTaskMem, as DirectShow hands them
// around) and its optional IUnknown are freed with it. Also the helpers for media types
// that cross an interface as out-parameters, which the caller frees.
#pragma once

#include <windows.h>
#include <strmif.h>
#include <vfwmsgs.h>

namespace halvik::dshow {

// Frees what a media type points to and clears those fields; the struct itself stays.
void FreeMediaTypeContents(AM_MEDIA_TYPE& type);
// Deep copy into an empty struct; E_OUTOFMEMORY leaves `dst` empty.
HRESULT CopyMediaTypeTo(AM_MEDIA_TYPE& dst, const AM_MEDIA_TYPE& src);
// A CoTaskMem copy for an out-parameter (IEnumMediaTypes, IAMStreamConfig); null when out
// of memory. The caller frees it with DeleteMediaType.
AM_MEDIA_TYPE* CreateMediaTypeCopy(const AM_MEDIA_TYPE& src);
void DeleteMediaType(AM_MEDIA_TYPE* type);
// Same major type, subtype, format type and identical format bytes.
bool SameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);

class MediaType {
 public:
  MediaType();
  ~MediaType();
  MediaType(const MediaType& other);  // an out-of-memory copy ends up empty
  MediaType& operator=(const MediaType& other);
  MediaType(MediaType&& other) noexcept;
  MediaType& operator=(MediaType&& other) noexcept;

  HRESULT Set(const AM_MEDIA_TYPE& type);
  void Clear();
  // Replaces the format block with `size` zero bytes; null when out of memory.
  BYTE* AllocFormat(ULONG size);

  const AM_MEDIA_TYPE& Get() const { return type_; }
  AM_MEDIA_TYPE& Get() { return type_; }
  const AM_MEDIA_TYPE* operator->() const { return &type_; }
  AM_MEDIA_TYPE* operator->() { return &type_; }
  bool Empty() const { return type_.majortype == GUID_NULL; }

 private:
  AM_MEDIA_TYPE type_;
};

}  // namespace halvik::dshow
