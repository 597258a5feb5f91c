// IEnumPins and IEnumMediaTypes over a snapshot taken when the enumerator is made. The
// enumerator keeps its owner (filter or pin) alive, so it stays valid after the owner's
// last other reference is gone.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <vector>

#include "common/dshow/media_type.h"
#include "common/win/owners.h"

namespace halvik::dshow {

// Creates an enumerator over `pins` (each gets its own reference); null when out of memory.
IEnumPins* CreatePinEnumerator(IUnknown* owner, const std::vector<IPin*>& pins);
IEnumMediaTypes* CreateMediaTypeEnumerator(IUnknown* owner, std::vector<MediaType> types);

}  // namespace halvik::dshow
