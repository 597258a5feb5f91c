// The camera filter "Halvik VirtualCam": a source filter with one capture pin, and the
// registration that makes it appear in the system's video-input-device category.
#pragma once

#include <windows.h>
#include <strmif.h>

#include "common/dshow/com_server.h"
#include "common/dshow/source_filter.h"

namespace halvik::camera {

// {B8C2BB86-0F31-4E89-81CA-E0B7D34859BE}
inline constexpr CLSID kCameraClsid = {0xb8c2bb86, 0x0f31, 0x4e89, {0x81, 0xca, 0xe0, 0xb7, 0xd3, 0x48, 0x59, 0xbe}};
inline constexpr wchar_t kCameraName[] = L"Halvik VirtualCam";

class CDovoStream;

class CDovo final : public dshow::SourceFilter {
 public:
  // The class-factory entry: a new filter with one reference, or null.
  static IUnknown* CreateInstance(HRESULT* result);

  CDovo();
  // Stream configuration and the pin category are asked of the filter too; both are the pin's.
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  // A camera: pictures are made as time passes, never cued while paused.
  bool IsLive() const override { return true; }

  CDovoStream* Stream() const;
};

// The module's factory list: one entry, the camera.
extern const dshow::FactoryTemplate kFactoryTemplates[];
extern const std::size_t kFactoryTemplateCount;

// Registers (or removes) the COM server entry of `module` and the camera's entry in the
// video-input-device category.
HRESULT RegisterCameraFilter(HINSTANCE module, bool registering);

}  // namespace halvik::camera
