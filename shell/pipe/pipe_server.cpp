#include "shell/pipe/pipe_server.h"

#include <new>
#include <utility>

using halvik::CriticalSectionLock;
using halvik::UniqueHandle;
using halvik::pipe::FramingStep;
using halvik::pipe::RequestRoute;

namespace {

constexpr ULONG_PTR kPipeKey = 1;
constexpr ULONG_PTR kStopKey = static_cast<ULONG_PTR>(-1);
constexpr DWORD kStopWaitMs = 5000;
// How long Stop waits for the system to finish a cancelled read before freeing its buffer.
constexpr DWORD kCancelWaitMs = 1000;
constexpr DWORD kDefaultTimeoutMs = 100;

}  // namespace

QS_CReqContext::~QS_CReqContext() {
  if (pipe != INVALID_HANDLE_VALUE && pipe != nullptr) CloseHandle(pipe);
}

int QS_CPipeSrv::Start(const char* pipeName, QS_ISrvEventHandler* handler) {
  Stop();
  if (!pipeName || !handler) return 0;
  path_ = std::string("\\\\.\\pipe\\") + pipeName;
  handler_ = handler;
  if (!security_.Build()) return 0;

  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  port_.Reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, system.dwNumberOfProcessors));
  if (!port_) return 0;
  listenSemaphore_.Reset(CreateSemaphoreA(nullptr, kListeners, kListeners, nullptr));
  if (!listenSemaphore_) return 0;
  for (auto& worker : workers_) {
    worker.Reset(CreateThread(nullptr, 0, &QS_CPipeSrv::WorkerMain, this, 0, nullptr));
    if (!worker) return 0;
  }
  return TopUp();
}

void QS_CPipeSrv::Stop() {
  HANDLE running[kWorkers];
  DWORD count = 0;
  for (auto& worker : workers_) {
    if (!worker) continue;
    running[count++] = worker.Get();
    PostQueuedCompletionStatus(port_.Get(), 0, kStopKey, nullptr);
  }
  if (count > 0) WaitForMultipleObjects(count, running, TRUE, kStopWaitMs);
  for (auto& worker : workers_) worker.Reset();

  DestroyAllContexts();
  listenSemaphore_.Reset();
  port_.Reset();
}

std::size_t QS_CPipeSrv::ContextCount() {
  CriticalSectionLock hold(lock_);
  std::size_t count = 0;
  for (_REQ_CONTEXT* at = head_; at; at = at->next) ++count;
  return count;
}

DWORD WINAPI QS_CPipeSrv::WorkerMain(void* server) {
  static_cast<QS_CPipeSrv*>(server)->WorkerLoop();
  return 0;
}

void QS_CPipeSrv::WorkerLoop() {
  for (;;) {
    DWORD transferred = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    const BOOL ok = GetQueuedCompletionStatus(port_.Get(), &transferred, &key, &overlapped, INFINITE);
    if (key == kStopKey) return;
    if (!overlapped) {
      if (!ok) return;  // the port itself failed
      continue;
    }
    if (key != kPipeKey) continue;
    QS_CReqContext* context = QS_CReqContext::FromOverlapped(overlapped);
    // Any failed operation (client gone, connection aborted) ends the instance: an
    // instance left without an outstanding operation would never be served again.
    if (ok)
      HandleCompletion(context, transferred);
    else
      CloseInstance(context);
    TopUp();
  }
}

void QS_CPipeSrv::HandleCompletion(QS_CReqContext* context, DWORD transferred) {
  if (context->state == _REQ_CONTEXT::kConnecting) {
    // This instance no longer listens: let the top-up replace it.
    ReleaseSemaphore(listenSemaphore_.Get(), 1, nullptr);
    StartHeaderRead(context);
    return;
  }
  switch (context->framing.OnReceived(transferred)) {
    case FramingStep::kReadMore:
      context->state = context->framing.CurrentState();
      IssueRead(context);
      return;
    case FramingStep::kDispatch:
      Deliver(*context);
      StartHeaderRead(context);  // one connection may carry several requests
      return;
    case FramingStep::kClose:
      CloseInstance(context);
      return;
  }
}

void QS_CPipeSrv::Deliver(const QS_CReqContext& context) {
  const auto& framing = context.framing;
  const auto& header = framing.Header();
  switch (framing.Route()) {
    case RequestRoute::kFirst:
      handler_->OnRequestKind1(framing.Body(), header.message, header.parameter);
      return;
    case RequestRoute::kSecond:
      handler_->OnRequestKind2(framing.Body(), header.message, header.parameter);
      return;
    case RequestRoute::kPostMessage:
      handler_->OnRequestKind3(framing.Body(), framing.BodyLength(), header.message, header.parameter);
      return;
    case RequestRoute::kIgnore:
      return;
  }
}

void QS_CPipeSrv::StartHeaderRead(QS_CReqContext* context) {
  context->framing.StartHeader();
  context->state = _REQ_CONTEXT::kReadingHeader;
  IssueRead(context);
}

void QS_CPipeSrv::IssueRead(QS_CReqContext* context) {
  context->overlapped = OVERLAPPED{};
  // A read that completes at once still queues its completion: only a failure ends here.
  if (ReadFile(context->pipe, context->framing.WritePosition(), context->framing.BytesWanted(), nullptr,
               &context->overlapped))
    return;
  if (GetLastError() == ERROR_IO_PENDING) return;
  CloseInstance(context);
}

int QS_CPipeSrv::TopUp() {
  int failures = 0;
  while (WaitForSingleObject(listenSemaphore_.Get(), 0) == WAIT_OBJECT_0) {
    if (CreateListener()) continue;
    ReleaseSemaphore(listenSemaphore_.Get(), 1, nullptr);
    if (++failures >= 3) return 0;
  }
  return 1;
}

bool QS_CPipeSrv::CreateListener() {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security_.Descriptor(), FALSE};
  UniqueHandle pipe(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_WRITE_THROUGH,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                     PIPE_UNLIMITED_INSTANCES, 0, 0, kDefaultTimeoutMs, &attributes));
  if (!pipe) return false;
  if (!CreateIoCompletionPort(pipe.Get(), port_.Get(), kPipeKey, 0)) return false;
  auto* context = new (std::nothrow) QS_CReqContext(std::move(pipe));
  if (!context) return false;
  Link(context);

  if (ConnectNamedPipe(context->pipe, &context->overlapped)) return true;
  DWORD error = GetLastError();
  if (error == ERROR_NO_DATA) {
    // A client came and left before the connect: reset the instance and listen again.
    DisconnectNamedPipe(context->pipe);
    context->overlapped = OVERLAPPED{};
    if (ConnectNamedPipe(context->pipe, &context->overlapped)) return true;
    error = GetLastError();
  }
  if (error == ERROR_IO_PENDING) return true;
  if (error == ERROR_PIPE_CONNECTED) {
    // A client came between creation and connect: no completion is queued for that,
    // so queue one ourselves rather than drop the client.
    if (PostQueuedCompletionStatus(port_.Get(), 0, kPipeKey, &context->overlapped)) return true;
  }
  DestroyContext(context);  // the top-up gives this instance's count back
  return false;
}

void QS_CPipeSrv::Link(QS_CReqContext* context) {
  CriticalSectionLock hold(lock_);
  context->next = head_;
  if (head_) head_->prev = context;
  head_ = context;
}

void QS_CPipeSrv::DestroyContext(QS_CReqContext* context) {
  CriticalSectionLock hold(lock_);
  if (context->prev)
    context->prev->next = context->next;
  else
    head_ = context->next;
  if (context->next) context->next->prev = context->prev;
  delete context;
}

void QS_CPipeSrv::CloseInstance(QS_CReqContext* context) {
  const bool wasListening = context->state == _REQ_CONTEXT::kConnecting;
  DestroyContext(context);
  // Only a listening instance holds a count; a connected one gave it back on connecting,
  // and giving it twice would grow the number of listeners with every client.
  if (wasListening) ReleaseSemaphore(listenSemaphore_.Get(), 1, nullptr);
}

void QS_CPipeSrv::DestroyAllContexts() {
  CriticalSectionLock hold(lock_);
  while (head_) {
    auto* context = static_cast<QS_CReqContext*>(head_);
    head_ = head_->next;
    // The system writes into the OVERLAPPED and the read buffer until a cancelled
    // operation has finished: free them only after that.
    CancelIoEx(context->pipe, nullptr);
    const DWORD started = GetTickCount();
    while (!HasOverlappedIoCompleted(&context->overlapped) && GetTickCount() - started < kCancelWaitMs) Sleep(1);
    if (!HasOverlappedIoCompleted(&context->overlapped)) {
      CloseHandle(std::exchange(context->pipe, INVALID_HANDLE_VALUE));
      continue;  // left allocated on purpose: the system may still write into it
    }
    delete context;
  }
}
