#include "control/pipe/pipe_client.h"

#include <utility>

namespace {

// A server that stops reading must not hang the caller (the user-interface thread).
constexpr DWORD kWriteWaitMs = 5000;

}  // namespace

QS_CPipeCli::QS_CPipeCli(std::string pipePath) : path_(std::move(pipePath)) {
  event_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
}

int QS_CPipeCli::Connect() {
  Disconnect();
  pipe_.Reset(CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED | FILE_FLAG_WRITE_THROUGH, nullptr));
  return pipe_ ? 1 : 0;
}

void QS_CPipeCli::Disconnect() { pipe_.Reset(); }

int QS_CPipeCli::SendQuit(const halvik::pipe::sPipeQuitBody& body) {
  const auto header = halvik::pipe::EncodeHeader(halvik::pipe::QuitRequestHeader());
  const auto values = halvik::pipe::EncodePostBody(body);
  if (WriteAll(header.data(), static_cast<DWORD>(header.size())) &&
      WriteAll(values.data(), static_cast<DWORD>(values.size())))
    return 1;
  Disconnect();
  return 0;
}

bool QS_CPipeCli::WriteAll(const void* data, DWORD size) {
  if (!pipe_ || !event_) return false;
  const auto* next = static_cast<const BYTE*>(data);
  while (size > 0) {
    ResetEvent(event_.Get());
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.Get();
    if (!WriteFile(pipe_.Get(), next, size, nullptr, &overlapped_) && GetLastError() != ERROR_IO_PENDING)
      return false;
    DWORD written = 0;
    if (WaitForSingleObject(event_.Get(), kWriteWaitMs) != WAIT_OBJECT_0) {
      CancelIoEx(pipe_.Get(), &overlapped_);
      GetOverlappedResult(pipe_.Get(), &overlapped_, &written, TRUE);  // let the system finish with it
      return false;
    }
    if (!GetOverlappedResult(pipe_.Get(), &overlapped_, &written, FALSE) || written == 0) return false;
    // A partial write goes on with the rest instead of leaving the request cut short.
    next += written;
    size -= written;
  }
  return true;
}
