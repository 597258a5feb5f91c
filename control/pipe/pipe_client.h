// The client side of the control pipe: the control library asks the running tray
// application to quit by sending one request over the local pipe.
#pragma once

#include <windows.h>

#include <string>

#include "common/win/owners.h"
#include "shell/pipe_request.h"

class QS_CPipeCli {
 public:
  // The path defaults to the application's pipe; tests name their own.
  explicit QS_CPipeCli(std::string pipePath = halvik::pipe::kPipePath);
  ~QS_CPipeCli() = default;
  QS_CPipeCli(const QS_CPipeCli&) = delete;
  QS_CPipeCli& operator=(const QS_CPipeCli&) = delete;

  // Opens the pipe once (no waiting for a busy server); 1 when a handle was obtained.
  int Connect();
  void Disconnect();
  bool Connected() const { return pipe_.Valid(); }

  // Writes the quit request: the 28-byte header, then the two body values. Any
  // failure closes the connection and returns 0.
  int SendQuit(const halvik::pipe::sPipeQuitBody& body);

 private:
  bool WriteAll(const void* data, DWORD size);

  std::string path_;
  halvik::UniqueHandle pipe_;
  halvik::UniqueHandle event_;  // manual-reset, signals each write's completion
  OVERLAPPED overlapped_{};
};
