// What the camera source needs from Media Foundation and kernel streaming that mingw's
// headers leave out or hide behind a newer Windows version than the one we build for:
// the extended source and stream interfaces, the control interface a camera answers,
// and the attribute keys of a capture device's stream. Written from the documented
// interface layouts and identifiers; each is declared only where the system headers did
// not already declare it.
#pragma once

#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfobjects.h>

#ifndef __IMFMediaSourceEx_INTERFACE_DEFINED__
#define __IMFMediaSourceEx_INTERFACE_DEFINED__
struct IMFMediaSourceEx : public IMFMediaSource {
  virtual HRESULT STDMETHODCALLTYPE GetSourceAttributes(IMFAttributes** attributes) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetStreamAttributes(DWORD streamId, IMFAttributes** attributes) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetD3DManager(IUnknown* manager) = 0;
};
__CRT_UUID_DECL(IMFMediaSourceEx, 0x3c9b2eb9, 0x86d5, 0x4514, 0xa3, 0x94, 0xf5, 0x66, 0x64, 0xf9, 0xf0, 0xd8)
#endif

#ifndef __IMFMediaStream2_INTERFACE_DEFINED__
#define __IMFMediaStream2_INTERFACE_DEFINED__
struct IMFMediaStream2 : public IMFMediaStream {
  virtual HRESULT STDMETHODCALLTYPE SetStreamState(MF_STREAM_STATE value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetStreamState(MF_STREAM_STATE* value) = 0;
};
__CRT_UUID_DECL(IMFMediaStream2, 0xc5bc37d6, 0x75c7, 0x46a1, 0xa1, 0x32, 0x81, 0xb5, 0xf7, 0x23, 0xc2, 0x0f)
#endif

namespace halvik::mfcamera {

// The kernel-streaming control interface. Its three requests start with a set GUID, an
// id and flags; the source knows no set, so it never looks inside them.
struct KsIdentifier {
  GUID set;
  ULONG id;
  ULONG flags;
};

struct IKsControlPort : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE KsProperty(KsIdentifier* property, ULONG propertyLength, void* data,
                                               ULONG dataLength, ULONG* bytesReturned) = 0;
  virtual HRESULT STDMETHODCALLTYPE KsMethod(KsIdentifier* method, ULONG methodLength, void* data, ULONG dataLength,
                                             ULONG* bytesReturned) = 0;
  virtual HRESULT STDMETHODCALLTYPE KsEvent(KsIdentifier* event, ULONG eventLength, void* data, ULONG dataLength,
                                            ULONG* bytesReturned) = 0;
};
inline constexpr GUID kIidKsControl = {0x28f54685, 0x06fd, 0x11d2, {0xb2, 0x7a, 0x00, 0xa0, 0xc9, 0x22, 0x31, 0x96}};

// Attribute keys of a capture device's stream, set on the stream and its descriptor.
inline constexpr GUID kStreamCategory = {0x2939e7b8, 0xa62e, 0x4579, {0xb6, 0x74, 0xd4, 0x07, 0x3d, 0xfa, 0xbb, 0xba}};
inline constexpr GUID kStreamId = {0x11bd5120, 0xd124, 0x446b, {0x88, 0xe6, 0x17, 0x06, 0x02, 0x57, 0xff, 0xf9}};
inline constexpr GUID kFrameServerShared = {0x1cb378e9, 0xb279, 0x41d4, {0xaf, 0x97, 0x34, 0xa2, 0x43, 0xe6, 0x83, 0x20}};
inline constexpr GUID kFrameSourceTypes = {0x17145fd1, 0x1b2b, 0x423c, {0x80, 0x01, 0x2b, 0x68, 0x33, 0xed, 0x35, 0x88}};
inline constexpr UINT32 kFrameSourceColour = 0x0001;
// The category of a video capture pin, the only category of our one stream.
inline constexpr GUID kPinVideoCapture = {0xfb6c4281, 0x0353, 0x11d1, {0x90, 0x5f, 0x00, 0x00, 0xc0, 0xcc, 0x16, 0xba}};

}  // namespace halvik::mfcamera
