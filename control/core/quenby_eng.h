// The one owner of a capture engine handle. Deleting the engine when the owner goes
// away is all it adds; the calls themselves are the engine's exports, reached through
// here so that no other code of the library touches the handle. Every call on an owner
// without an engine answers as the engine does for a null handle. It is the engine the
// wrapper's rules are given; the toolbar's and wizard's queries call it directly.
#pragma once

#include "control/core/engine_iface.h"
#include "engine/quenby_exports.h"

namespace halvik::control {

class CQuenbyEng final : public IQuenbyEngine {
 public:
  CQuenbyEng() = default;
  ~CQuenbyEng();
  CQuenbyEng(const CQuenbyEng&) = delete;
  CQuenbyEng& operator=(const CQuenbyEng&) = delete;

  void* Handle() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  bool Exists() const override { return handle_ != nullptr; }
  bool Create() override;
  bool Delete() override;

  int Execute(int command) override { return Quenby_Execute(handle_, command); }
  int IsExecute() const override { return Quenby_IsExecute(handle_); }
  int GetState() const override { return Quenby_GetState(handle_); }
  int SetCapDst(const engine::CapDst& d) override { return Quenby_SetCapDst(handle_, &d); }
  int GetCapDst(engine::CapDst& d) const { return Quenby_GetCapDst(handle_, &d); }
  int GetExecuteCapDst(engine::CapExecInfo& info) const override { return Quenby_GetExecuteCapDst(handle_, &info); }
  int SetCapSrc(const engine::CapSrc& c) override { return Quenby_SetCapSrc(handle_, &c); }
  int GetCapSrc(engine::CapSrc& c) const { return Quenby_GetCapSrc(handle_, &c); }
  int SetPreviewRect(const RECT& r) const { return Quenby_SetPreviewRect(handle_, &r); }
  int GetPlayLength() const { return Quenby_GetPlayLength(handle_); }
  int GetPlayPos() const { return Quenby_GetPlayPos(handle_); }
  int SetPlayPos(int ms) const { return Quenby_SetPlayPos(handle_, ms); }
  int GetFileInfo(const char* path, engine::CapFileInfo& info) const {
    return Quenby_GetFileInfo(handle_, path, &info);
  }

 private:
  void* handle_ = nullptr;
};

}  // namespace halvik::control
