// Another process that talks nonsense to the camera's receiver window: announcements of
// the wrong length, frames of any length, unknown codes. The client application must
// survive all of it; and one that tries to close every receiver window.
//   camera_hostile refused|frames|close
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "camera/core/video_data.h"
#include "sender/camera_transport.h"

namespace {

constexpr DWORD kBeyondStack = 96u << 20;

LRESULT Send(HWND window, ULONG_PTR code, const void* data, DWORD length, bool* answered) {
  COPYDATASTRUCT copy{code, length, const_cast<void*>(data)};
  DWORD_PTR reply = 0;
  *answered = SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG,
                                  10000, &reply) != 0;
  return static_cast<LRESULT>(reply);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  HWND window = FindWindowExA(nullptr, nullptr, halvik::kReceiverWindowClass, nullptr);
  if (!window) return 3;
  if (mode == "close") {
    for (HWND each = window; each; each = FindWindowExA(nullptr, each, halvik::kReceiverWindowClass, nullptr)) {
      PostMessageA(each, WM_CLOSE, 0, 0);
      PostMessageA(each, WM_SYSCOMMAND, SC_CLOSE, 0);
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(each, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    return 0;
  }

  struct Message {
    ULONG_PTR code;
    DWORD length;
    bool nullData;
    bool mustAnswer = true;
  };
  // Input the receiver refuses: nothing may change.
  const std::vector<Message> refused = {
      {halvik::SENDDATATYPE_SETINFO, 15, false}, {halvik::SENDDATATYPE_SETINFO, 17, false},
      {halvik::SENDDATATYPE_SETINFO, 0, true},   {halvik::SENDDATATYPE_SETINFO, 16, true},
      {2, 16, false},                            {9, 100, false},
      {14, 1, false},                            {0xFFFFFFFF, 16, false},
      {halvik::SENDDATATYPE_GETWIDTH, 0, true},  {halvik::SENDDATATYPE_FRAME, halvik::camera::kMaxFramePayload + 1, false},
  };
  // Frames of lengths no announced format implies: stored as they came, never overrun.
  const std::vector<Message> frames = {
      {halvik::SENDDATATYPE_FRAME, 0, true},     {halvik::SENDDATATYPE_FRAME, 1, false},
      {halvik::SENDDATATYPE_FRAME, 7, false},    {halvik::SENDDATATYPE_FRAME, 921599, false},
      {halvik::SENDDATATYPE_FRAME, 921601, false}, {halvik::SENDDATATYPE_FRAME, 24000000, false},
      {halvik::SENDDATATYPE_FRAME, halvik::camera::kMaxFramePayload, false},
      // Beyond what the receiver's stack can hold: the system may not deliver it at all.
      {halvik::SENDDATATYPE_FRAME, kBeyondStack, false, false},
  };
  const std::vector<Message>& messages = mode == "refused" ? refused : frames;
  std::vector<unsigned char> bytes(kBeyondStack, 0xA5);
  int failures = 0;
  for (const Message& m : messages) {
    bool answered = false;
    const LRESULT reply = Send(window, m.code, m.nullData ? nullptr : bytes.data(), m.length, &answered);
    std::printf("code=%lu len=%lu answered=%d reply=%ld\n", static_cast<unsigned long>(m.code),
                static_cast<unsigned long>(m.length), answered ? 1 : 0, static_cast<long>(reply));
    if ((m.mustAnswer && !answered) || !IsWindow(window)) ++failures;
  }
  std::fflush(stdout);
  return failures ? 1 : 0;
}
