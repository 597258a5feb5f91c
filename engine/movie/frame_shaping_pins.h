// The two pins of the frame-shaping filter. Their references are the filter's.
#pragma once

#include <windows.h>
#include <strmif.h>

#include "common/dshow/media_type.h"
#include "common/win/owners.h"

namespace halvik::engine {

class CFrameShapingFilter;

// Common IPin plumbing: identity, the filter's reference count, the connected pin.
class ShapingPinBase : public IPin {
 public:
  // The name pointer is stored, not the text, so the string has to outlive the pin. Both derived
  // pins pass a literal, which lives as long as the module.
  ShapingPinBase(CFrameShapingFilter* filter, const wchar_t* name, PIN_DIRECTION direction)
      : filter_(filter), name_(name), direction_(direction) {}
  virtual ~ShapingPinBase() = default;

  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* direction) override;
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryInternalConnections(IPin** pins, ULONG* count) override;

  // The peer pointer is the only record of being connected, so there is no separate flag to keep
  // in step with it.
  bool IsConnected() const { return connected_.Get() != nullptr; }
  // Borrowed pointer with no reference added. A caller that keeps it past the connection must take
  // its own.
  IPin* Connected() const { return connected_.Get(); }
  const wchar_t* Name() const { return name_; }

 protected:
  // A plain pointer on purpose: pin references are counted on the filter, so a counted pointer
  // back would be a reference the filter holds on itself, and its count could not fall to zero.
  CFrameShapingFilter* filter_;
  const wchar_t* name_;
  PIN_DIRECTION direction_;
  // Counted, so the peer stays alive while it is held here; null means not connected.
  ComPtr<IPin> connected_;
  dshow::MediaType type_;
};

class ShapingInputPin final : public ShapingPinBase, public IMemInputPin {
 public:
  explicit ShapingInputPin(CFrameShapingFilter* filter) : ShapingPinBase(filter, L"Input", PINDIR_INPUT) {}

  // Each pin answers this itself, since the second interface differs between the two. IUnknown is
  // reachable through both bases, so a conversion to it has to name one, and has to name the same
  // one each time, because COM compares objects by that pointer.
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  // IMemInputPin brings its own AddRef and Release, which the base class's versions do not
  // override. Defining them here fills both sets, so a reference taken through either interface
  // lands in the same count; without them the class would stay abstract.
  STDMETHODIMP_(ULONG) AddRef() override { return ShapingPinBase::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return ShapingPinBase::Release(); }

  // IPin
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override;
  // In a DirectShow connection the output pin drives Connect and calls this on the input pin. IPin
  // declares both halves, so each pin class has to define both.
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IMemInputPin
  STDMETHODIMP GetAllocator(IMemAllocator** allocator) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP ReceiveMultiple(IMediaSample** samples, long count, long* processed) override;
  STDMETHODIMP ReceiveCanBlock() override;
};

// Offers exactly the group's format; upstream seeking requests pass through to the pin
// that feeds the filter.
class ShapingOutputPin final : public ShapingPinBase, public IMediaSeeking {
 public:
  explicit ShapingOutputPin(CFrameShapingFilter* filter) : ShapingPinBase(filter, L"Output", PINDIR_OUTPUT) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ShapingPinBase::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return ShapingPinBase::Release(); }

  // IPin
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  // Overridden a second time because this pin has input_ and allocator_ besides the base's
  // connected_, and the base version cannot reach them.
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  // DirectShow sends these four stream notices downstream into input pins. IPin still declares
  // them pure, so the output pin must define them too.
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // IMediaSeeking, passed to the upstream pin.
  STDMETHODIMP GetCapabilities(DWORD* capabilities) override;
  STDMETHODIMP CheckCapabilities(DWORD* capabilities) override;
  STDMETHODIMP IsFormatSupported(const GUID* format) override;
  STDMETHODIMP QueryPreferredFormat(GUID* format) override;
  STDMETHODIMP GetTimeFormat(GUID* format) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* format) override;
  STDMETHODIMP SetTimeFormat(const GUID* format) override;
  STDMETHODIMP GetDuration(LONGLONG* duration) override;
  STDMETHODIMP GetStopPosition(LONGLONG* stop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* current) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                 const GUID* sourceFormat) override;
  STDMETHODIMP SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  STDMETHODIMP GetPositions(LONGLONG* current, LONGLONG* stop) override;
  STDMETHODIMP GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  STDMETHODIMP SetRate(double rate) override;
  STDMETHODIMP GetRate(double* rate) override;
  STDMETHODIMP GetPreroll(LONGLONG* preroll) override;

  // Used by the filter.
  HRESULT Commit();
  void Decommit();
  HRESULT GetDeliveryBuffer(IMediaSample** sample);
  HRESULT Deliver(IMediaSample* sample);

 private:
  // Returned as a counted pointer by value, and no member stores one, so the seeking interface is
  // not held between calls.
  ComPtr<IMediaSeeking> Upstream() const;

  // IPin has no call that takes a sample, so connected_ alone is not enough for delivery; the
  // receiver's IMemInputPin is needed as well.
  ComPtr<IMemInputPin> input_;
  ComPtr<IMemAllocator> allocator_;
};

}  // namespace halvik::engine
