// How the engine opens the system's one sender handle: with a zero-filled
// initialisation record, which the sender does not read beyond its size.
#pragma once

#include "sender/sorrel.h"

namespace halvik::engine {

// Null when another engine or the movie graph holds the handle, or the sender refuses.
inline void* OpenSender() {
  int initRecord[8] = {};
  return Sorrel_Initialize(initRecord);
}

}  // namespace halvik::engine
