// The system calls the FireWire transport makes on a /dev/fw* character device: open,
// close, the firewire-cdev ioctls, reading queued events and polling. Behind this seam
// the real calls can be replaced by a scripted kernel in tests. Every call returns its
// result or a negative errno, never sets errno.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>

namespace Calyxon::FireWire {

class Syscalls {
 public:
  virtual ~Syscalls() = default;
  // A file descriptor, or -errno.
  virtual int Open(const char* path, int flags) = 0;
  virtual int Close(int fd) = 0;
  // 0 (or the ioctl's non-negative result), or -errno.
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  // Bytes read (one whole event for a firewire-cdev descriptor), or -errno.
  virtual ssize_t Read(int fd, void* buffer, size_t length) = 0;
  // Descriptors ready, 0 on time-out, or -errno.
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
};

// The operating system's own calls.
[[nodiscard]] std::shared_ptr<Syscalls> SystemCalls();

}  // namespace Calyxon::FireWire
