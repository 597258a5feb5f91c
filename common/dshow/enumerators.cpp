/*
 * Hands out pins and media types through one enumerator template, with a traits struct supplying
 * what differs between the two. The create functions fill a vector that the enumerator then owns,
 * and Next walks it by position_, giving the caller a new reference or a deep copy of each entry.
 * Later changes to the owner's pins or types therefore do not disturb an enumeration in progress.
 */
#include "common/dshow/enumerators.h"

#include <atomic>
#include <new>
#include <utility>

#include "common/dshow/com_server.h"

namespace halvik::dshow {
namespace {

// Traits give the interface, what one entry is and how a copy of it is handed out.
struct PinTraits {
  using Interface = IEnumPins;
  using Entry = ComPtr<IPin>;
  using Out = IPin*;
  static Out HandOut(const Entry& pin) {
    pin->AddRef();
    return pin.Get();
  }
  static void Discard(Out pin) { pin->Release(); }
};

struct MediaTypeTraits {
  using Interface = IEnumMediaTypes;
  using Entry = MediaType;
  using Out = AM_MEDIA_TYPE*;
  // Returns null when the copy cannot be allocated, which Next turns into E_OUTOFMEMORY.
  static Out HandOut(const Entry& type) { return CreateMediaTypeCopy(type.Get()); }
  static void Discard(Out type) { DeleteMediaType(type); }
};

template <typename Traits>
class SnapshotEnumerator final : public Traits::Interface {
 public:
  using Interface = typename Traits::Interface;
  using Entry = typename Traits::Entry;
  using Out = typename Traits::Out;

  SnapshotEnumerator(IUnknown* owner, std::vector<Entry> entries, std::size_t position)
      : owner_(owner), entries_(std::move(entries)), position_(position) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!result) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
      *result = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP Next(ULONG count, Out* items, ULONG* fetched) override {
    if (!items) return E_POINTER;
    // Without `fetched` the caller could not learn of a partial result, so that form is accepted
    // for a single item only.
    if (!fetched && count != 1) return E_INVALIDARG;
    ULONG given = 0;
    while (given < count && position_ < entries_.size()) {
      Out item = Traits::HandOut(entries_[position_]);
      if (!item) {
        // The caller gets nothing on failure, so the items already handed out in this call are
        // taken back here or they would leak.
        for (ULONG i = 0; i < given; ++i) Traits::Discard(items[i]);
        if (fetched) *fetched = 0;
        return E_OUTOFMEMORY;
      }
      items[given++] = item;
      ++position_;
    }
    if (fetched) *fetched = given;
    // With two entries left, a request for three stores two, sets `fetched` to 2 and returns
    // S_FALSE.
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const std::size_t left = entries_.size() - position_;
    // Comparing with what is left avoids adding first and overflowing. With 5 entries at position
    // 3, Skip(2) ends at 5 with S_OK, while Skip(3) also ends at 5 but returns S_FALSE.
    if (count > left) {
      position_ = entries_.size();
      return S_FALSE;
    }
    position_ += count;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    position_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Interface** result) override {
    // The clone gets its own copy of the entries and continues from the current position, not from
    // the start.
    if (!result) return E_POINTER;
    *result = new (std::nothrow) SnapshotEnumerator(owner_.Get(), entries_, position_);
    return *result ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ComPtr<IUnknown> owner_;
  std::vector<Entry> entries_;
  std::size_t position_;
  std::atomic<ULONG> refs_{1};
  ModuleObjectCount alive_;
};

}  // namespace

IEnumPins* CreatePinEnumerator(IUnknown* owner, const std::vector<IPin*>& pins) {
  std::vector<ComPtr<IPin>> entries;
  for (IPin* pin : pins) entries.emplace_back(pin);
  return new (std::nothrow) SnapshotEnumerator<PinTraits>(owner, std::move(entries), 0);
}

IEnumMediaTypes* CreateMediaTypeEnumerator(IUnknown* owner, std::vector<MediaType> types) {
  return new (std::nothrow) SnapshotEnumerator<MediaTypeTraits>(owner, std::move(types), 0);
}

}  // namespace halvik::dshow
