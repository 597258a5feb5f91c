// Helpers for tests that run Windows programs under Wine: start a sibling program of
// the test in its own process, wait on named events, and record the diagnostic trace
// lines the code under test writes with OutputDebugString.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/win/owners.h"

namespace halvik::test {

// Full path of a program that sits beside the running test program.
std::string SiblingPath(const std::string& fileName);

// Unique text for named kernel objects and files of one test run.
std::string UniqueTag(const char* prefix);

class ChildProcess {
 public:
  // commandLine starts with the program's file name (a sibling of the test program).
  bool Start(const std::string& program, const std::string& arguments);
  // Exit code, or -1 when it did not end within timeoutMs.
  int Wait(DWORD timeoutMs);
  void Kill();
  bool Running() const;
  ~ChildProcess() { Kill(); }

 private:
  UniqueHandle process_;
};

// Runs a command line (a system program such as regsvr32.exe) to its end: its exit code,
// or -1 when it could not start or did not end in time. With a log path, the program's
// standard output and error go to that file.
int RunCommand(const std::string& commandLine, DWORD timeoutMs = 60000, const std::string& logPath = "");

// Waits for an event that another process creates and sets; false on timeout.
bool WaitForNamedEvent(const std::string& name, DWORD timeoutMs);
// Sets an event by name and keeps it for the rest of this process, so that the signal
// waits for a side that opens the event only later.
void SetNamedEvent(const std::string& name);

std::vector<std::string> ReadLines(const std::string& path);

// A file name in the system's temporary folder.
std::string TempFilePath(const std::string& name);

// A movie made by scripts/make-test-media.sh; ctest passes their folder in HALVIK_TEST_MEDIA.
std::string TestMediaPath(const std::string& name);

// Writes the camera's entry in the video-input-device category with this friendly name,
// or removes it for null: the sender starts only when the camera is registered.
void RegisterCameraEntry(const char* friendlyName);

// Records every OutputDebugString text of this process while it lives (a vectored
// exception handler sees the debug-print exception before the system handles it).
class TraceRecorder {
 public:
  TraceRecorder();
  ~TraceRecorder();
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(const std::string& line) const;
  void Clear();

 private:
  void* handler_;
};

}  // namespace halvik::test
