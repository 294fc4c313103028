/*
 * Opens files and folders by descriptor and writes new files through a temporary name. OpenFolder
 * gives the starting handle, OpenContainedFolder walks down from it one component at a time, and a
 * PendingFile is then created in the folder reached. A PendingFile takes Write calls until Commit
 * renames it; without a Commit its destructor deletes it. An invalid descriptor, -1, marks failure
 * throughout, so handles are tested with Valid() rather than by exceptions.
 */
#include "help/ContainedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Calyxon::Help {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::string TemporaryName() {
  // Atomic, so that threads of one process get different numbers; the process id in the prefix
  // separates processes. A result looks like .calyxon-4321-0.part.
  static std::atomic<unsigned> counter{0};
  static const std::string prefix = ".calyxon-" + std::to_string(getpid()) + "-";
  return prefix + std::to_string(counter++) + ".part";
}

}  // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  // Without this test a self-assignment would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) close(fd_);
}

int FolderHandle::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int OpenRegularFile(const std::string& path) {
  // O_NOCTTY keeps a terminal device at this path from becoming the process's controlling
  // terminal.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  // Checked on the open file, so a link swapped after the open cannot fool it.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

FolderHandle OpenFolder(const std::string& folder) {
  return FolderHandle(open(folder.empty() ? "." : folder.c_str(), kFolderFlags));
}

FolderHandle OpenContainedFolder(const FolderHandle& base, std::string_view relative, bool create) {
  if (!base.Valid()) return {};
  // Works on a duplicate, since current closes its descriptor at each step and base must stay open
  // for its owner. An empty relative path returns this duplicate of base.
  FolderHandle current(dup(base.Fd()));
  for (std::size_t start = 0; current.Valid() && start < relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string component(relative.substr(start, end - start));
    start = end + 1;
    // Empty and "." components stay in the same folder, so "a//b/./c" opens the same folder as
    // "a/b/c".
    if (component.empty() || component == ".") continue;
    if (component == "..") return {};
    // O_NOFOLLOW: a link in place of a folder is refused, never followed.
    int next = openat(current.Fd(), component.c_str(), kFolderFlags | O_NOFOLLOW);
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST is accepted because another process may have made the folder since the openat. The
      // second openat still refuses it if it is a link or a file.
      if (mkdirat(current.Fd(), component.c_str(), 0777) != 0 && errno != EEXIST) return {};
      next = openat(current.Fd(), component.c_str(), kFolderFlags | O_NOFOLLOW);
    }
    // The assignment closes the parent only now, after openat has used it. A failed open makes
    // current invalid, which ends the loop and is returned as it is.
    current = FolderHandle(next);
  }
  return current;
}

// Keeps only the folder's descriptor number, not ownership, so the FolderHandle must stay open as
// long as this object lives.
PendingFile::PendingFile(const FolderHandle& folder, std::string name, unsigned mode)
    : folder_(folder.Fd()), name_(std::move(name)), temporary_(TemporaryName()) {
  // A name left by another unpack (another process, or a crash) is passed over.
  constexpr int kAttempts = 8;
  for (int attempt = 0; folder_ >= 0 && attempt < kAttempts; ++attempt) {
    if (attempt > 0) temporary_ = TemporaryName();
    // O_EXCL makes an existing name fail with EEXIST instead of opening that file; only this error
    // leads to another try.
    fd_ = openat(folder_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 static_cast<mode_t>(mode));
    if (fd_ >= 0 || errno != EEXIST) break;
  }
}

PendingFile::~PendingFile() {
  // Commit sets fd_ to -1 on every path past its first test and removes the temporary name itself
  // when it fails.
  if (fd_ >= 0) {
    close(fd_);
    unlinkat(folder_, temporary_.c_str(), 0);
  }
}

bool PendingFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PendingFile::Commit(timespec access, timespec modification) {
  if (fd_ < 0) return false;
  const timespec times[2] = {access, modification};
  // Set after the last write, because a later write would change the modification time again.
  bool ok = futimens(fd_, times) == 0;
  const int fd = fd_;
  fd_ = -1;
  // close comes first in the expression so that it runs even after futimens failed. Its result
  // counts, as some file systems report write errors only here.
  ok = close(fd) == 0 && ok;
  // rename replaces a file even when it is read-only, and replaces a link itself rather
  // than writing where it points.
  if (ok && renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0) return true;
  unlinkat(folder_, temporary_.c_str(), 0);
  return false;
}

}  // namespace Calyxon::Help
