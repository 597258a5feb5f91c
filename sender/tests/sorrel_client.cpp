// A second sender process: tries Sorrel_Initialize and reports through its exit code
// (1 = got a handle, 0 = refused). With --hold <event>, keeps the handle until that
// named event is set, so the test can try to open a sender while this one lives.
#include <windows.h>

#include <cstring>
#include <string>

#include "sender/sorrel.h"

int main(int argc, char** argv) {
  int param = 0;
  void* handle = Sorrel_Initialize(&param);
  if (!handle) return 0;
  if (argc >= 3 && !std::strcmp(argv[1], "--hold")) {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (std::string(argv[2]) + "-ready").c_str());
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, argv[2]);
    SetEvent(ready);
    WaitForSingleObject(release, 30000);
    CloseHandle(release);
    CloseHandle(ready);
  }
  Sorrel_UnInitialize(handle);
  return 1;
}
