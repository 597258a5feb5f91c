// One move-only owner per kind of system resource. Every deliverable holds its kernel
// handles, registry keys, COM pointers and critical sections through these, so an early
// return can never leak one and no handle is closed twice.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace halvik {

// Generic owner: Traits gives the raw type, its empty value and how to close it.
template <typename Traits>
class UniqueResource {
 public:
  using Raw = typename Traits::Raw;

  UniqueResource() = default;
  explicit UniqueResource(Raw raw) : raw_(raw) {}
  ~UniqueResource() { Reset(); }

  UniqueResource(UniqueResource&& other) noexcept : raw_(other.Release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  Raw Get() const { return raw_; }
  bool Valid() const { return Traits::IsValid(raw_); }
  explicit operator bool() const { return Valid(); }

  // For APIs that return the resource through an out-parameter.
  Raw* Put() {
    Reset();
    return &raw_;
  }

  Raw Release() { return std::exchange(raw_, Traits::Empty()); }

  void Reset(Raw raw = Traits::Empty()) {
    Raw old = std::exchange(raw_, raw);
    if (Traits::IsValid(old)) Traits::Close(old);
  }

 private:
  Raw raw_ = Traits::Empty();
};

// Kernel objects whose "no handle" value is null (mutexes, events, threads, processes).
struct KernelHandleTraits {
  using Raw = HANDLE;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Raw h) { CloseHandle(h); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

struct RegKeyTraits {
  using Raw = HKEY;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw k) { return k != nullptr; }
  static void Close(Raw k) { RegCloseKey(k); }
};
using UniqueRegKey = UniqueResource<RegKeyTraits>;

// A view of a file mapping (MapViewOfFile).
struct MappedViewTraits {
  using Raw = void*;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw v) { return v != nullptr; }
  static void Close(Raw v) { UnmapViewOfFile(v); }
};
using UniqueMappedView = UniqueResource<MappedViewTraits>;

// Memory the system allocated for us with LocalAlloc (a security descriptor made
// from its text form, for one).
struct LocalMemTraits {
  using Raw = void*;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw p) { return p != nullptr; }
  static void Close(Raw p) { LocalFree(p); }
};
using UniqueLocalMem = UniqueResource<LocalMemTraits>;

struct WindowTraits {
  using Raw = HWND;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw w) { return w != nullptr; }
  static void Close(Raw w) { DestroyWindow(w); }
};
// Only for windows the owning thread created and destroys itself.
using UniqueWindow = UniqueResource<WindowTraits>;

// A library loaded with LoadLibrary(Ex); freed with its owner.
struct ModuleTraits {
  using Raw = HMODULE;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw m) { return m != nullptr; }
  static void Close(Raw m) { FreeLibrary(m); }
};
using UniqueModule = UniqueResource<ModuleTraits>;

// Reference-counted COM interface pointer.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference to an existing pointer.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ~ComPtr() { Reset(); }

  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // Hands the reference to the caller (an out-parameter of a COM method).
  T* Detach() { return std::exchange(p_, nullptr); }
  // Takes over a reference the caller already owns.
  void Attach(T* p) {
    Reset();
    p_ = p;
  }
  void Reset() {
    if (T* old = std::exchange(p_, nullptr)) old->Release();
  }

  template <typename U>
  HRESULT As(ComPtr<U>* out) const {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(__uuidof(U), out->PutVoid());
  }

 private:
  T* p_ = nullptr;
};

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&cs_); }
  ~CriticalSection() { DeleteCriticalSection(&cs_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { EnterCriticalSection(&cs_); }
  void Leave() { LeaveCriticalSection(&cs_); }

 private:
  CRITICAL_SECTION cs_;
};

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CriticalSectionLock() { cs_.Leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& cs_;
};

// Owns one COM initialisation of the calling thread.
class ComInit {
 public:
  explicit ComInit(DWORD model = COINIT_APARTMENTTHREADED) : hr_(CoInitializeEx(nullptr, model)) {}
  ~ComInit() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComInit(const ComInit&) = delete;
  ComInit& operator=(const ComInit&) = delete;
  HRESULT Result() const { return hr_; }

 private:
  HRESULT hr_;
};

}  // namespace halvik
