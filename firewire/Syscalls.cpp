// The seam's real side: the Linux system calls, retried on EINTR where that is safe.
#include "firewire/Syscalls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace Calyxon::FireWire {
namespace {

class LinuxSyscalls final : public Syscalls {
 public:
  int Open(const char* path, int flags) override {
    int fd = -1;
    do {
      // O_CLOEXEC is added whatever the caller passes, so a program started by this process does
      // not inherit the device.
      fd = ::open(path, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
  }
  // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit
  // one another thread has just opened.
  int Close(int fd) override { return ::close(fd) < 0 ? -errno : 0; }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    int r = -1;
    do {
      r = ::ioctl(fd, request, argument);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? -errno : r;
  }
  ssize_t Read(int fd, void* buffer, size_t length) override {
    const ssize_t n = ::read(fd, buffer, length);
    return n < 0 ? -errno : n;
  }
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override {
    // EINTR goes back to the caller, because repeating with the full timeoutMs would stretch the
    // wait: interrupted after 900 of 1000 ms, it could last 1900.
    const int n = ::poll(fds, count, timeoutMs);
    return n < 0 ? -errno : n;
  }
};

}  // namespace

std::shared_ptr<Syscalls> SystemCalls() {
  static const std::shared_ptr<Syscalls> calls = std::make_shared<LinuxSyscalls>();
  return calls;
}

}  // namespace Calyxon::FireWire
