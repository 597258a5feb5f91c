/*
 * Opens a file with DirectShow's media detector, turns each examined stream into a StreamRecord
 * and leaves the verdict to EvaluateStreams. The extension is tested first, so a refused type
 * never creates a COM object. The detector has one current stream at a time, so ReadStream selects
 * an index before its getters mean anything. Small owner classes free the string and the media
 * type on every return path.
 */
#include "engine/movie/media_probe.h"

#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <vector>

#include "common/trace.h"
#include "common/win/owners.h"

namespace halvik::engine {
namespace {

constexpr int kMaxPathChars = 260;

// Owns a BSTR for the detector's file name.
class Bstr {
 public:
  // SysAllocString gives null when memory runs out, so the caller tests Get() before using it.
  explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return text_; }

 private:
  BSTR text_;
};

// Owns the format block and the unknown of a media type filled by the detector.
class DetectedMediaType {
 public:
  DetectedMediaType() = default;
  ~DetectedMediaType() {
    if (type.pbFormat) CoTaskMemFree(type.pbFormat);
    if (type.pUnk) type.pUnk->Release();
  }
  DetectedMediaType(const DetectedMediaType&) = delete;
  DetectedMediaType& operator=(const DetectedMediaType&) = delete;

  // Zeroed so that the destructor finds null pointers when the detector fails before filling it.
  AM_MEDIA_TYPE type{};
};

StreamKind KindOf(const GUID& major) {
  if (major == MEDIATYPE_Audio || major == MEDIATYPE_AnalogAudio) return StreamKind::Audio;
  if (major == MEDIATYPE_Video) return StreamKind::Video;
  // Analog video is grouped here rather than with Video, so ReadStream asks for its frame rate but
  // takes no picture size from it.
  if (major == MEDIATYPE_Stream || major == MEDIATYPE_Interleaved || major == MEDIATYPE_AnalogVideo ||
      major == MEDIATYPE_MPEG2_PES)
    return StreamKind::Combined;
  return StreamKind::Other;
}

// A failed call returns the default record instead of dropping the stream, so the list keeps one
// entry per examined index. Kind and length are set only after all three required calls succeed.
StreamRecord ReadStream(IMediaDet* detector, long index, NativeSize* nativeSize) {
  StreamRecord stream;
  if (FAILED(detector->put_CurrentStream(index))) return stream;
  double length = 0.0;
  if (FAILED(detector->get_StreamLength(&length))) return stream;
  DetectedMediaType media;
  if (FAILED(detector->get_StreamMediaType(&media.type))) return stream;
  stream.kind = KindOf(media.type.majortype);
  stream.lengthSeconds = length;
  if (stream.kind == StreamKind::Video || stream.kind == StreamKind::Combined) {
    double rate = 0.0;
    if (SUCCEEDED(detector->get_FrameRate(&rate))) stream.frameRate = rate;
  }
  // The block is only cbFormat bytes long, so its size is checked before the cast reads header
  // fields. With several video streams, the last one that passes sets the size.
  if (stream.kind == StreamKind::Video && nativeSize && media.type.pbFormat &&
      media.type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(media.type.pbFormat);
    nativeSize->width = info->bmiHeader.biWidth;
    nativeSize->height = info->bmiHeader.biHeight;
    Trace("------------- w=%d  h=%d  \r\n", nativeSize->width, nativeSize->height);
  }
  return stream;
}

}  // namespace

bool ProbeMediaFile(const char* path, MediaInfo* info, NativeSize* nativeSize) {
  if (!path || !info) return false;
  *info = MediaInfo{};
  const std::string extension = MediaExtension(path);
  if (IsRefusedExtension(extension)) return false;

  ComPtr<IMediaDet> detector;
  if (FAILED(CoCreateInstance(CLSID_MediaDet, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaDet, detector.PutVoid())))
    return false;
  wchar_t widePath[kMaxPathChars + 1] = {};
  // The limit leaves the array's extra element as a terminator. A path that does not fit makes the
  // call return 0 and is refused, not cut short.
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kMaxPathChars) == 0) return false;
  Bstr fileName(widePath);
  if (!fileName.Get() || FAILED(detector->put_Filename(fileName.Get()))) return false;
  long reported = 0;
  if (FAILED(detector->get_OutputStreams(&reported))) return false;

  std::vector<StreamRecord> streams;
  const int count = StreamsToExamine(static_cast<int>(reported), extension);
  for (int i = 0; i < count; ++i) streams.push_back(ReadStream(detector.Get(), i, nativeSize));
  detector.Reset();
  return EvaluateStreams(extension, streams, info);
}

}  // namespace halvik::engine
