// Where minizip reads the archive from. An archive of ordinary size is read into memory
// once, so that the many small reads and seeks of walking its directory and entries cost
// no system calls; a larger one is read from the file as minizip does by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Calyxon::Help {

class ArchiveSource {
 public:
  // minizip's handle on `path`, or none when it is not a readable zip archive. An archive
  // of at most `inMemoryBytes` is read into memory.
  [[nodiscard]] static std::unique_ptr<ArchiveSource> Open(const std::string& path,
                                                           uint64_t inMemoryBytes);
  ~ArchiveSource();
  ArchiveSource(const ArchiveSource&) = delete;
  ArchiveSource& operator=(const ArchiveSource&) = delete;

  [[nodiscard]] void* Zip() const { return zip_; }  // an unzFile
  // The archive's bytes when it is held in memory, else empty.
  [[nodiscard]] std::span<const unsigned char> Bytes() const { return memory_.bytes; }

  struct Memory {
    std::vector<unsigned char> bytes;
    uint64_t position = 0;
  };

 private:
  ArchiveSource() = default;
  Memory memory_;
  void* zip_ = nullptr;
};

}  // namespace Calyxon::Help
