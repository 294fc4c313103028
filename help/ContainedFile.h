// Writing below a folder so that nothing lands outside it: every folder on the way is
// opened relative to the one before with symbolic links refused, and a file is written
// to a temporary name beside its target and renamed into place only once it is complete.
// A symbolic link already in the folder tree therefore never redirects a write, and a
// failed write leaves the previous file as it was.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace Calyxon::Help {

// An open folder, closed on destruction.
class FolderHandle {
 public:
  FolderHandle() = default;
  explicit FolderHandle(int fd) : fd_(fd) {}
  FolderHandle(FolderHandle&& other) noexcept : fd_(other.Release()) {}
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();

  [[nodiscard]] bool Valid() const { return fd_ >= 0; }
  [[nodiscard]] int Fd() const { return fd_; }
  int Release();

 private:
  int fd_ = -1;
};

// Opens a file of the help path for reading, never blocking: the open does not wait for
// a FIFO's writer (a FIFO or a link to one at a help file's place would otherwise stop
// the caller for good), and anything but a regular file is closed again. Returns the
// descriptor, or -1.
[[nodiscard]] int OpenRegularFile(const std::string& path);

// Opens `folder` itself (following links: the caller chose it).
[[nodiscard]] FolderHandle OpenFolder(const std::string& folder);

// Opens the folder `relative` ('/'-separated, contained) below `base`, creating missing
// folders when `create`; none when a component is missing, not a folder or a link.
[[nodiscard]] FolderHandle OpenContainedFolder(const FolderHandle& base, std::string_view relative,
                                               bool create);

// A file being written under a temporary name in `folder`.
class PendingFile {
 public:
  // Creates the temporary file with its final permissions; Valid() is false when that
  // failed.
  PendingFile(const FolderHandle& folder, std::string name, unsigned mode);
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~PendingFile();

  [[nodiscard]] bool Valid() const { return fd_ >= 0; }
  [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
  // Gives the file its times, then renames it over `name` (a file or a link of that name
  // is replaced; a folder is not).
  [[nodiscard]] bool Commit(timespec access, timespec modification);

 private:
  int folder_;
  std::string name_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace Calyxon::Help
