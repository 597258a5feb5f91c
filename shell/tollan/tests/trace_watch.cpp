/*
 * Attaches to a process as its debugger from a dedicated thread and hands the ANSI debug strings
 * it emits to the callback. The constructor starts that thread; Run publishes the outcome of the
 * attach, which releases Attached, then stays in Pump until the destructor sets the stop flag or
 * the process exits. The callback runs inside that loop, so a slow one also delays the
 * destructor's join.
 */
#include "shell/tollan/tests/trace_watch.h"

#include <vector>

namespace halvik::test {

TraceWatch::TraceWatch(DWORD processId, OnLine onLine)
    : processId_(processId), onLine_(std::move(onLine)), attachedEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = std::thread([this] { Run(); });
}

TraceWatch::~TraceWatch() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool TraceWatch::Attached() {
  WaitForSingleObject(attachedEvent_.Get(), INFINITE);
  return attached_ == 1;
}

// Debug events go to the thread that attached: everything happens on this one.
void TraceWatch::Run() {
  const bool ok = DebugActiveProcess(processId_) != FALSE;
  // Stored before the event is set, so a released waiter reads 0 or 1, never -1.
  attached_ = ok ? 1 : 0;
  SetEvent(attachedEvent_.Get());
  if (!ok) return;
  // Without this the system would kill the watched process when this thread ends.
  DebugSetProcessKillOnExit(FALSE);
  Pump();
  if (!ended_) DebugActiveProcessStop(processId_);
}

void TraceWatch::Pump() {
  // The system owns the process handle the first event brings and closes it itself.
  HANDLE process = nullptr;
  while (!stop_ && !ended_) {
    DEBUG_EVENT event{};
    // The 50 ms timeout lets the loop look at stop_ again while no events arrive.
    if (!WaitForDebugEvent(&event, 50)) continue;
    DWORD verdict = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        process = event.u.CreateProcessInfo.hProcess;
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The attach break is ours; every other exception is the process's own business.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
          verdict = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case OUTPUT_DEBUG_STRING_EVENT: {
        const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
        // The extra zero byte keeps the text terminated even if the copied bytes hold no
        // terminator.
        std::vector<char> text(info.nDebugStringLength + 1, '\0');
        SIZE_T read = 0;
        if (!info.fUnicode && process &&
            ReadProcessMemory(process, info.lpDebugStringData, text.data(), info.nDebugStringLength, &read)) {
          onLine_(std::string(text.data()));
        }
        break;
      }
      case EXIT_PROCESS_DEBUG_EVENT:
        ended_ = true;
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, verdict);
  }
}

}  // namespace halvik::test
