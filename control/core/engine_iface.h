// The capture engine as the engine wrapper's rules see it: the calls they make, nothing
// about handles or the DLL. The library's implementation is the engine's owner
// (quenby_eng.h); a test gives the rules an engine of its own. Results are the engine's:
// nonzero for success.
#pragma once

#include "engine/quenby.h"

namespace halvik::control {

class IQuenbyEngine {
 public:
  // Whether there is an engine to call.
  virtual bool Exists() const = 0;
  // Creates an engine when there is none; false when none could be created.
  virtual bool Create() = 0;
  // Deletes the engine (if any) and forgets it; false when the engine refused.
  virtual bool Delete() = 0;

  virtual int Execute(int command) = 0;
  virtual int IsExecute() const = 0;
  // Public state bits (engine::CapState).
  virtual int GetState() const = 0;
  virtual int SetCapDst(const engine::CapDst& d) = 0;
  virtual int SetCapSrc(const engine::CapSrc& c) = 0;
  // Nonzero while a client holds the camera, with the format it is being delivered.
  virtual int GetExecuteCapDst(engine::CapExecInfo& info) const = 0;

 protected:
  ~IQuenbyEngine() = default;
};

}  // namespace halvik::control
