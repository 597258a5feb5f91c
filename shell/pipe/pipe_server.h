// The control pipe server: three worker threads on one I/O completion port serve any
// number of pipe instances. Three instances always wait for a client; each connection
// reads requests in sequence and hands complete ones to the event handler.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "common/win/owners.h"
#include "shell/pipe/pipe_security.h"
#include "shell/pipe/request_framing.h"
#include "shell/pipe/srv_event_handler.h"

// One pipe instance's state. The OVERLAPPED comes first: a completion leads back to
// its context through it.
struct _REQ_CONTEXT {
  enum State { kConnecting = 0, kReadingHeader = 1, kReadingBody = 2, kStartHeader = 99 };

  OVERLAPPED overlapped{};
  HANDLE pipe = INVALID_HANDLE_VALUE;
  int state = kConnecting;
  halvik::pipe::RequestFraming framing;  // header buffer, body, counts, write position
  _REQ_CONTEXT* prev = nullptr;
  _REQ_CONTEXT* next = nullptr;
};

class QS_CReqContext : public _REQ_CONTEXT {
 public:
  explicit QS_CReqContext(halvik::UniqueHandle pipeHandle) { pipe = pipeHandle.Release(); }
  // Unlinked by the server beforehand; closes the pipe, the body goes with the framing.
  virtual ~QS_CReqContext();
  QS_CReqContext(const QS_CReqContext&) = delete;
  QS_CReqContext& operator=(const QS_CReqContext&) = delete;

  static QS_CReqContext* FromOverlapped(OVERLAPPED* overlapped) {
    return static_cast<QS_CReqContext*>(reinterpret_cast<_REQ_CONTEXT*>(overlapped));
  }
};

class QS_CPipeSrv {
 public:
  QS_CPipeSrv() = default;
  ~QS_CPipeSrv() { Stop(); }
  QS_CPipeSrv(const QS_CPipeSrv&) = delete;
  QS_CPipeSrv& operator=(const QS_CPipeSrv&) = delete;

  // pipeName is the name within "\\.\pipe\". Stops a running instance first. 1 when
  // the listening instances could be created; on 0 the caller stops the server.
  int Start(const char* pipeName, QS_ISrvEventHandler* handler);
  // Ends the workers (waiting at most 5000 ms) and closes every instance.
  void Stop();

  // Pipe instances alive: the listening ones plus the connected ones.
  std::size_t ContextCount();

 private:
  static constexpr int kWorkers = 3;
  static constexpr LONG kListeners = 3;

  static DWORD WINAPI WorkerMain(void* server);
  void WorkerLoop();
  void HandleCompletion(QS_CReqContext* context, DWORD transferred);
  void Deliver(const QS_CReqContext& context);
  void StartHeaderRead(QS_CReqContext* context);
  void IssueRead(QS_CReqContext* context);
  int TopUp();
  bool CreateListener();
  void Link(QS_CReqContext* context);
  void DestroyContext(QS_CReqContext* context);
  void CloseInstance(QS_CReqContext* context);
  void DestroyAllContexts();

  halvik::UniqueHandle port_;
  halvik::UniqueHandle listenSemaphore_;
  halvik::UniqueHandle workers_[kWorkers];
  halvik::CriticalSection lock_;
  _REQ_CONTEXT* head_ = nullptr;  // guarded by lock_
  QS_ISrvEventHandler* handler_ = nullptr;
  std::string path_;
  halvik::pipe::CurrentUserSecurity security_;
};
