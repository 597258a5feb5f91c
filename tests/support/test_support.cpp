/*
 * Starts and ends other programs, signals between processes through named events, builds paths,
 * writes the camera's registry entry and collects OutputDebugString text. Two pieces of state
 * belong to the whole process, each under its own lock: the trace lines, which OnException appends
 * and TraceRecorder reads, and the events that SetNamedEvent has set. ChildProcess holds on to a
 * program across several calls, while RunCommand starts one and sees it to its end in a single
 * call.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "transport/camera_transport.h"

namespace halvik::test {
namespace {

// OnException takes this lock on the thread that called OutputDebugString, so code holding it must
// not call that function: the thread would lock the same mutex twice.
std::mutex g_traceLock;
std::vector<std::string> g_traceLines;

// Every event this process has set, kept open until it exits: a named event lives only
// while someone holds a handle, so one set and closed before the other side opened it
// would be lost, and that side would wait for its whole time-out.
std::mutex g_eventLock;
std::map<std::string, UniqueHandle> g_setEvents;

// The debug-print exception carries the text's length and address.
LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
    const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    std::lock_guard<std::mutex> lock(g_traceLock);
    g_traceLines.emplace_back(text ? text : "");
  }
  // The text is only noted; passing the exception on lets the system handle it as it would without
  // a recorder.
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

std::string SiblingPath(const std::string& fileName) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string self(path, length);
  return self.substr(0, self.find_last_of("\\/") + 1) + fileName;
}

// The process id separates programs that run at once and the counter separates calls within one:
// prefix cam gives, say, cam-1234-1 and then cam-1234-2.
std::string UniqueTag(const char* prefix) {
  static LONG counter = 0;
  return std::string(prefix) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(InterlockedIncrement(&counter));
}

bool ChildProcess::Start(const std::string& program, const std::string& arguments) {
  // The quotes keep a path with spaces together as the program name.
  std::string commandLine = "\"" + SiblingPath(program) + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &created))
    return false;
  CloseHandle(created.hThread);
  process_.Reset(created.hProcess);
  return true;
}

// A timeout leaves the child running; Kill or the destructor ends it.
int ChildProcess::Wait(DWORD timeoutMs) {
  if (!process_ || WaitForSingleObject(process_.Get(), timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return static_cast<int>(code);
}

void ChildProcess::Kill() {
  if (!Running()) return;
  TerminateProcess(process_.Get(), 99);
  // TerminateProcess returns before the process is gone, so its end is awaited, for five seconds
  // at most.
  WaitForSingleObject(process_.Get(), 5000);
}

bool ChildProcess::Running() const {
  return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

int RunCommand(const std::string& commandLine, DWORD timeoutMs, const std::string& logPath) {
  UniqueHandle log;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!logPath.empty()) {
    // The program can write to the log only if the handle is inheritable and CreateProcessA is
    // told to pass handles on, which happens below only when there is a log.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    log.Reset(CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log) return -1;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = log.Get();
  }
  std::string line = commandLine;
  PROCESS_INFORMATION created{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, log ? TRUE : FALSE, 0, nullptr, nullptr, &startup,
                      &created))
    return -1;
  CloseHandle(created.hThread);
  UniqueHandle process(created.hProcess);
  // Unlike ChildProcess::Wait, a timeout here ends the program, since the caller gets no handle to
  // do it with.
  if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 99);
    WaitForSingleObject(process.Get(), 5000);
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return static_cast<int>(code);
}

bool WaitForNamedEvent(const std::string& name, DWORD timeoutMs) {
  // Opens the event if it exists and creates it unsignalled if not, so either side may come first.
  // Being manual-reset, it stays set after a wait has seen it.
  UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
  return event && WaitForSingleObject(event.Get(), timeoutMs) == WAIT_OBJECT_0;
}

void SetNamedEvent(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_eventLock);
  UniqueHandle& event = g_setEvents[name];
  // A failed creation leaves the entry empty, so the next call with this name tries again.
  if (!event) event.Reset(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
  if (event) SetEvent(event.Get());
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string TempFilePath(const std::string& name) {
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

std::string TestMediaPath(const std::string& name) {
  const char* dir = std::getenv("HALVIK_TEST_MEDIA");
  return std::string(dir ? dir : ".") + "\\" + name;
}

void RegisterCameraEntry(const char* friendlyName) {
  // The old entry goes first in either case, so a new one does not inherit its values. The result
  // is ignored because the key may not exist.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, kCameraCategoryInstanceKey);
  if (!friendlyName) return;
  UniqueRegKey key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kCameraCategoryInstanceKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS)
    return;
  // The size of a REG_SZ value includes the terminating zero.
  RegSetValueExA(key.Get(), "FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(friendlyName),
                 static_cast<DWORD>(std::strlen(friendlyName) + 1));
}

// The 1 puts the handler ahead of those already registered. The lines are shared by the process,
// so a new recorder also empties them for any other that is alive.
TraceRecorder::TraceRecorder() : handler_(AddVectoredExceptionHandler(1, OnException)) { Clear(); }

TraceRecorder::~TraceRecorder() {
  if (handler_) RemoveVectoredExceptionHandler(handler_);
}

std::vector<std::string> TraceRecorder::Lines() const {
  std::lock_guard<std::mutex> lock(g_traceLock);
  return g_traceLines;
}

// Matches a whole recorded text, including any line break at its end. Lines does the locking; the
// mutex is not recursive, so it must not be held here as well.
bool TraceRecorder::Contains(const std::string& line) const {
  const auto lines = Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void TraceRecorder::Clear() {
  std::lock_guard<std::mutex> lock(g_traceLock);
  g_traceLines.clear();
}

}  // namespace halvik::test
