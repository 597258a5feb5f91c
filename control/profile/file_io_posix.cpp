// The native build's file access, used where the format is run under the sanitizers.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "control/profile/file_io.h"

namespace halvik::control {
namespace {

// Closes a descriptor on every way out; Close() reports whether the close itself worked.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    // Given up before the close, so the destructor cannot close the same number again when it may
    // already belong to another open file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  // A write may take fewer bytes than asked for. If 4 of 10 are taken, the view shrinks to the
  // other 6 and the loop goes on.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return false;
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    // The size held never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 65536
    // and 61440 bytes held, a full buffer of 4096 still fits, and one more byte after it is
    // refused.
    if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) return false;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  out = std::move(bytes);
  return true;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  std::string temp = FolderPart(path) + ".cpfXXXXXX";
  Descriptor file(::mkstemp(temp.data()));
  if (file.Get() < 0) return false;
  const bool written = WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
  // Close stands first in the condition so that it runs even after a failed write; a failed close
  // also keeps the rename from happening.
  if (file.Close() && written && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace halvik::control
