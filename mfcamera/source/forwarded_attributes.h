// An attribute store that answers through another: the objects that are attribute
// stores to their callers (the activate object, the tests' stand-in camera) keep their
// items in one of the platform's own and forward every IMFAttributes call to it.
#pragma once

#include <windows.h>
#include <mfobjects.h>

#include <utility>

#include "common/win/owners.h"

namespace halvik::mfcamera {

// Interface is IMFAttributes or an interface derived from it.
template <typename Interface>
class ForwardedAttributes : public Interface {
 public:
  // Arguments go through untouched and the store's HRESULT comes back as it is, so null pointers,
  // missing keys and type mismatches are judged by the store alone. QueryInterface, AddRef and
  // Release are not forwarded: the derived class must supply them, because references belong to
  // the outer object.
  STDMETHODIMP GetItem(REFGUID key, PROPVARIANT* value) override { return store_->GetItem(key, value); }
  STDMETHODIMP GetItemType(REFGUID key, MF_ATTRIBUTE_TYPE* type) override { return store_->GetItemType(key, type); }
  STDMETHODIMP CompareItem(REFGUID key, REFPROPVARIANT value, BOOL* same) override {
    return store_->CompareItem(key, value, same);
  }
  // The store is the "ours" side of the comparison, so MF_ATTRIBUTES_MATCH_OUR_ITEMS refers to the
  // items kept in store_.
  STDMETHODIMP Compare(IMFAttributes* theirs, MF_ATTRIBUTES_MATCH_TYPE type, BOOL* same) override {
    return store_->Compare(theirs, type, same);
  }
  STDMETHODIMP GetUINT32(REFGUID key, UINT32* value) override { return store_->GetUINT32(key, value); }
  STDMETHODIMP GetUINT64(REFGUID key, UINT64* value) override { return store_->GetUINT64(key, value); }
  STDMETHODIMP GetDouble(REFGUID key, double* value) override { return store_->GetDouble(key, value); }
  STDMETHODIMP GetGUID(REFGUID key, GUID* value) override { return store_->GetGUID(key, value); }
  STDMETHODIMP GetStringLength(REFGUID key, UINT32* length) override { return store_->GetStringLength(key, length); }
  // `size` counts wide characters including the terminating null, while GetStringLength leaves the
  // null out: a string of 5 characters needs a size of 6.
  STDMETHODIMP GetString(REFGUID key, LPWSTR value, UINT32 size, UINT32* length) override {
    return store_->GetString(key, value, size, length);
  }
  // The caller owns the returned memory and frees it with CoTaskMemFree; GetAllocatedBlob follows
  // the same rule.
  STDMETHODIMP GetAllocatedString(REFGUID key, LPWSTR* value, UINT32* length) override {
    return store_->GetAllocatedString(key, value, length);
  }
  STDMETHODIMP GetBlobSize(REFGUID key, UINT32* size) override { return store_->GetBlobSize(key, size); }
  STDMETHODIMP GetBlob(REFGUID key, UINT8* buffer, UINT32 size, UINT32* written) override {
    return store_->GetBlob(key, buffer, size, written);
  }
  STDMETHODIMP GetAllocatedBlob(REFGUID key, UINT8** buffer, UINT32* size) override {
    return store_->GetAllocatedBlob(key, buffer, size);
  }
  STDMETHODIMP GetUnknown(REFGUID key, REFIID iid, LPVOID* result) override {
    return store_->GetUnknown(key, iid, result);
  }
  STDMETHODIMP SetItem(REFGUID key, REFPROPVARIANT value) override { return store_->SetItem(key, value); }
  STDMETHODIMP DeleteItem(REFGUID key) override { return store_->DeleteItem(key); }
  STDMETHODIMP DeleteAllItems() override { return store_->DeleteAllItems(); }
  STDMETHODIMP SetUINT32(REFGUID key, UINT32 value) override { return store_->SetUINT32(key, value); }
  STDMETHODIMP SetUINT64(REFGUID key, UINT64 value) override { return store_->SetUINT64(key, value); }
  STDMETHODIMP SetDouble(REFGUID key, double value) override { return store_->SetDouble(key, value); }
  STDMETHODIMP SetGUID(REFGUID key, REFGUID value) override { return store_->SetGUID(key, value); }
  STDMETHODIMP SetString(REFGUID key, LPCWSTR value) override { return store_->SetString(key, value); }
  STDMETHODIMP SetBlob(REFGUID key, const UINT8* buffer, UINT32 size) override {
    return store_->SetBlob(key, buffer, size);
  }
  STDMETHODIMP SetUnknown(REFGUID key, IUnknown* value) override { return store_->SetUnknown(key, value); }
  // Locks the inner store itself, so direct users of store_ are held off as well. Each LockStore
  // needs its UnlockStore, or other threads stay blocked.
  STDMETHODIMP LockStore() override { return store_->LockStore(); }
  STDMETHODIMP UnlockStore() override { return store_->UnlockStore(); }
  STDMETHODIMP GetCount(UINT32* count) override { return store_->GetCount(count); }
  // Indexes run from 0 to GetCount - 1 and can shift when items change, so a caller walking them
  // holds LockStore over the whole walk.
  STDMETHODIMP GetItemByIndex(UINT32 index, GUID* key, PROPVARIANT* value) override {
    return store_->GetItemByIndex(index, key, value);
  }
  STDMETHODIMP CopyAllItems(IMFAttributes* destination) override { return store_->CopyAllItems(destination); }

 protected:
  // `store` must not be null: the forwarding methods use it without a check.
  explicit ForwardedAttributes(ComPtr<IMFAttributes> store) : store_(std::move(store)) {}
  virtual ~ForwardedAttributes() = default;

  // The pointer is fixed for the object's life, so the methods need no lock of their own to read
  // it; the items behind it can still change.
  const ComPtr<IMFAttributes> store_;
};

}  // namespace halvik::mfcamera
