/*
 * Default handler operations that return 0 without touching the body, plus the check, decode and
 * post steps that turn a kind-3 body into a queued window message.
 */
#include "shell/pipe/srv_event_handler.h"

#include "shell/pipe_request.h"

int QS_ISrvEventHandler::OnRequestKind1(const void*, std::uint32_t, std::uint32_t) { return 0; }
int QS_ISrvEventHandler::OnRequestKind2(const void*, std::uint32_t, std::uint32_t) { return 0; }
int QS_ISrvEventHandler::OnRequestKind3(const void*, std::uint32_t, std::uint32_t, std::uint32_t) { return 0; }

namespace halvik::pipe {

int PostControlMessage(HWND window, const void* body, std::uint32_t bodyLength, std::uint32_t message) {
  // Length is tested before the message number, so a short body gives -1 even for a message that
  // would be dropped.
  if (!body || bodyLength < kPostBodySize) return -1;
  if (message != kQuitMessage && message != kNoticeMessage) return 0;
  const sPipeQuitBody values = DecodePostBody(static_cast<const std::uint8_t*>(body));
  PostMessageA(window, message, static_cast<WPARAM>(values.wParam), static_cast<LPARAM>(values.lParam));
  return 0;
}

}  // namespace halvik::pipe
