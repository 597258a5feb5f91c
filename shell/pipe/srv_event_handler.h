// What the control pipe server calls for each complete request. Calls come on the
// server's worker threads, so an implementation only hands work over (posts a message)
// and never touches user-interface objects itself.
#pragma once

#include <windows.h>

#include <cstdint>

class QS_ISrvEventHandler {
 public:
  // Operations in this order; each default ignores the request.
  virtual int OnRequestKind1(const void* body, std::uint32_t message, std::uint32_t parameter);
  virtual int OnRequestKind2(const void* body, std::uint32_t message, std::uint32_t parameter);
  // Called only with a body of at least two 32-bit values.
  virtual int OnRequestKind3(const void* body, std::uint32_t bodyLength, std::uint32_t message,
                             std::uint32_t parameter);

 protected:
  // The server never owns its handler.
  ~QS_ISrvEventHandler() = default;
};

namespace halvik::pipe {

// The tray window's rule for kind-3 requests: messages 1245 and 1246 are posted to the
// window with the body's two values as wParam and lParam; others are dropped. Returns
// -1 when the body is too short to carry them, otherwise 0.
int PostControlMessage(HWND window, const void* body, std::uint32_t bodyLength, std::uint32_t message);

}  // namespace halvik::pipe
