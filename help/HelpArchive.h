// The thin layer around minizip that reads the help archive: entry descriptions with safe
// names, attributes and times, and extraction of one entry below a destination folder.
// Nothing an archive holds can write outside that folder, replace a file with a partial
// one, or grow without bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "help/ContainedFile.h"
#include "help/EntryInfo.h"

namespace Calyxon::Help {

class ArchiveSource;

// One entry's description.
struct ArchiveEntry {
  int index = 0;     // position in the archive; for GetEntry(-1), the number of entries
  std::string name;  // the safe '/'-separated name; empty when the entry cannot be placed
  std::string storedName;
  uint32_t attributes = 0;
  FileTime creation = 0;
  FileTime lastAccess = 0;
  FileTime lastWrite = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint32_t crc = 0;
  int method = 0;  // 0 stored, 8 deflated
  bool encrypted = false;
  bool symbolicLink = false;

  [[nodiscard]] bool IsDirectory() const;
};

enum class ArchiveResult {
  Ok,
  BadIndex,         // no such entry
  BadArchive,       // the archive's directory or the entry's header cannot be read
  UnsafeName,       // the name cannot be placed inside the destination folder
  Refused,          // a symbolic link or an encrypted entry: never written
  EntryTooLarge,    // the entry expands beyond the per-entry limit
  ArchiveTooLarge,  // the entries written so far and this one exceed the archive limit
  CreateFailed,     // a folder or the file could not be created
  ReadFailed,       // decompression failed or the data ended early
  BadData,          // the data does not match its recorded size or checksum
  WriteFailed,
};

inline constexpr int kMethodStored = 0;

// Bounds on what one archive may write: a manual of a few megabytes never comes near.
struct ArchiveLimits {
  uint64_t entryBytes = 64ULL << 20;
  uint64_t totalBytes = 256ULL << 20;
  // Archives up to this size are read into memory whole; larger ones from the file.
  uint64_t inMemoryBytes = 64ULL << 20;
};

class HelpArchive {
 public:
  // Transfer chunk between the decompressor and the file.
  static constexpr std::size_t kChunkSize = 16 * 1024;

  // Opens a zip archive read-only; entries are extracted below `destination` (the current
  // folder when empty). None when the file is not a readable zip archive.
  [[nodiscard]] static std::unique_ptr<HelpArchive> Open(const std::string& path,
                                                         const std::string& destination = {},
                                                         ArchiveLimits limits = {});
  ~HelpArchive();
  HelpArchive(const HelpArchive&) = delete;
  HelpArchive& operator=(const HelpArchive&) = delete;

  // index -1 gives the entry count in entry.index; 0 ... count-1 describe that entry.
  [[nodiscard]] ArchiveResult GetEntry(int index, ArchiveEntry& entry);
  // Writes entry `index` to `target`, a contained '/'-separated path below the
  // destination. Folder entries create the folder; file entries are written whole or not
  // at all.
  [[nodiscard]] ArchiveResult ExtractEntry(int index, const std::string& target);
  void Close();

  [[nodiscard]] int EntryCount() const { return count_; }
  [[nodiscard]] uint64_t BytesWritten() const { return written_; }

 private:
  HelpArchive(std::unique_ptr<ArchiveSource> source, int count, FolderHandle destination,
              ArchiveLimits limits);
  [[nodiscard]] bool Position(int index);
  [[nodiscard]] ArchiveResult Describe(int index);
  [[nodiscard]] ArchiveResult WriteFile(const std::string& target);
  [[nodiscard]] bool StoredInMemory() const;
  [[nodiscard]] ArchiveResult CopyStored(PendingFile& file);
  [[nodiscard]] ArchiveResult Inflate(PendingFile& file);
  void CloseCurrent();

  std::unique_ptr<ArchiveSource> source_;
  void* zip_;  // the source's unzFile
  int count_;
  int position_ = 0;  // entry minizip is positioned on
  FolderHandle destination_;
  FolderHandle lastFolder_;
  bool dosKnown_ = false;
  uint32_t dosKey_ = 0;
  FileTime dosTime_ = 0;
  std::string lastFolderName_;
  ArchiveLimits limits_;
  ArchiveEntry last_;
  int lastIndex_ = -2;
  bool currentOpen_ = false;  // the positioned entry is open for reading, nothing read yet
  uint64_t written_ = 0;
  std::vector<uint8_t> buffer_;
};

// Creates every missing folder along base + path (base may be empty), parents first.
[[nodiscard]] bool CreateDirectoryPath(const std::string& base, const std::string& path);

}  // namespace Calyxon::Help
