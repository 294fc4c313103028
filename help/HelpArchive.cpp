#include "help/HelpArchive.h"

#include <sys/stat.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <climits>

#include "help/EntryName.h"

namespace Calyxon::Help {
namespace {

// Longest stored name looked at: kMaxEntryNameUnits characters of at most four bytes.
constexpr uLong kMaxStoredNameBytes = 4 * kMaxEntryNameUnits;
constexpr uint32_t kFlagEncrypted = 0x0001;

unzFile Zip(void* zip) { return static_cast<unzFile>(zip); }

unsigned NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666U & ~static_cast<unsigned>(mask);
}

}  // namespace

bool ArchiveEntry::IsDirectory() const {
  if ((attributes & kAttributeDirectory) != 0) return true;
  return !storedName.empty() && (storedName.back() == '/' || storedName.back() == '\\');
}

std::unique_ptr<HelpArchive> HelpArchive::Open(const std::string& path,
                                               const std::string& destination,
                                               ArchiveLimits limits) {
  FolderHandle folder = OpenFolder(destination);
  if (!folder.Valid()) return nullptr;
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return nullptr;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry > INT_MAX) {
    unzClose(zip);
    return nullptr;
  }
  const int count = static_cast<int>(global.number_entry);
  if (count > 0 && unzGoToFirstFile(zip) != UNZ_OK) {
    unzClose(zip);
    return nullptr;
  }
  return std::unique_ptr<HelpArchive>(new HelpArchive(zip, count, std::move(folder), limits));
}

HelpArchive::HelpArchive(void* zip, int count, FolderHandle destination, ArchiveLimits limits)
    : zip_(zip),
      count_(count),
      destination_(std::move(destination)),
      limits_(limits),
      fileMode_(NewFileMode()) {}

HelpArchive::~HelpArchive() { Close(); }

void HelpArchive::Close() {
  if (zip_ == nullptr) return;
  CloseCurrent();
  unzClose(Zip(zip_));
  zip_ = nullptr;
  count_ = 0;
  lastIndex_ = -2;
}

void HelpArchive::CloseCurrent() {
  if (currentOpen_) unzCloseCurrentFile(Zip(zip_));
  currentOpen_ = false;
}

bool HelpArchive::Position(int index) {
  if (index < position_) {
    if (unzGoToFirstFile(Zip(zip_)) != UNZ_OK) return false;
    position_ = 0;
  }
  while (position_ < index) {
    if (unzGoToNextFile(Zip(zip_)) != UNZ_OK) return false;
    ++position_;
  }
  return true;
}

ArchiveResult HelpArchive::Describe(int index) {
  CloseCurrent();
  lastIndex_ = -2;
  if (!Position(index)) return ArchiveResult::BadArchive;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(Zip(zip_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return ArchiveResult::BadArchive;
  }
  ArchiveEntry entry;
  entry.index = index;
  if (info.size_filename <= kMaxStoredNameBytes) {
    std::string stored(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(Zip(zip_), nullptr, stored.data(), info.size_filename + 1, nullptr,
                                0, nullptr, 0) != UNZ_OK) {
      return ArchiveResult::BadArchive;
    }
    stored.resize(info.size_filename);
    entry.name = SafeEntryName(stored).value_or(std::string());
    entry.storedName = std::move(stored);
  }
  const auto made = static_cast<uint32_t>(info.version);
  const auto external = static_cast<uint32_t>(info.external_fa);
  entry.attributes = EntryAttributes(made, external);
  entry.symbolicLink = IsSymbolicLinkEntry(made, external);
  entry.encrypted = (info.flag & kFlagEncrypted) != 0;
  entry.compressedSize = info.compressed_size;
  entry.uncompressedSize = info.uncompressed_size;
  entry.crc = static_cast<uint32_t>(info.crc);

  // The extended timestamp sits in the local header's extra field, which minizip reads
  // once the entry is open; the entry stays open for an extraction that follows.
  std::vector<uint8_t> extra;
  if (unzOpenCurrentFile(Zip(zip_)) == UNZ_OK) {
    currentOpen_ = true;
    const int size = unzGetLocalExtrafield(Zip(zip_), nullptr, 0);
    if (size > 0) {
      extra.resize(static_cast<std::size_t>(size));
      const int got = unzGetLocalExtrafield(Zip(zip_), extra.data(), static_cast<unsigned>(size));
      extra.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
  }
  const EntryTimes times = EntryTimesFrom(static_cast<uint32_t>(info.dosDate), extra);
  entry.creation = times.creation;
  entry.lastAccess = times.lastAccess;
  entry.lastWrite = times.lastWrite;
  last_ = std::move(entry);
  lastIndex_ = index;
  return ArchiveResult::Ok;
}

ArchiveResult HelpArchive::GetEntry(int index, ArchiveEntry& entry) {
  if (zip_ == nullptr || index < -1 || index >= count_) return ArchiveResult::BadIndex;
  if (index == -1) {
    entry = ArchiveEntry{};
    entry.index = count_;
    return ArchiveResult::Ok;
  }
  if (index != lastIndex_) {
    if (const ArchiveResult result = Describe(index); result != ArchiveResult::Ok) return result;
  }
  entry = last_;
  return ArchiveResult::Ok;
}

ArchiveResult HelpArchive::ExtractEntry(int index, const std::string& target) {
  if (zip_ == nullptr || index < 0 || index >= count_) return ArchiveResult::BadIndex;
  if (index != lastIndex_) {
    if (const ArchiveResult result = Describe(index); result != ArchiveResult::Ok) return result;
  }
  if (!IsContainedName(target)) return ArchiveResult::UnsafeName;
  if (last_.symbolicLink || last_.encrypted) return ArchiveResult::Refused;
  if (last_.IsDirectory() || target.back() == '/') {
    return OpenContainedFolder(destination_, target, true).Valid() ? ArchiveResult::Ok
                                                                   : ArchiveResult::CreateFailed;
  }
  if (last_.uncompressedSize > limits_.entryBytes) return ArchiveResult::EntryTooLarge;
  if (last_.uncompressedSize > limits_.totalBytes - std::min(written_, limits_.totalBytes)) {
    return ArchiveResult::ArchiveTooLarge;
  }
  return WriteFile(target);
}

ArchiveResult HelpArchive::WriteFile(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folderPart =
      slash == std::string::npos ? std::string() : target.substr(0, slash);
  const std::string fileName = slash == std::string::npos ? target : target.substr(slash + 1);
  const FolderHandle folder = OpenContainedFolder(destination_, folderPart, true);
  if (!folder.Valid() || fileName == ".") return ArchiveResult::CreateFailed;
  PendingFile file(folder, fileName);
  if (!file.Valid()) return ArchiveResult::CreateFailed;

  if (!currentOpen_) {
    if (unzOpenCurrentFile(Zip(zip_)) != UNZ_OK) return ArchiveResult::BadArchive;
    currentOpen_ = true;
  }
  if (buffer_.empty()) buffer_.resize(kChunkSize);
  uint64_t total = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  ArchiveResult result = ArchiveResult::Ok;
  for (;;) {
    const int n = unzReadCurrentFile(Zip(zip_), buffer_.data(), kChunkSize);
    if (n < 0) {
      result = ArchiveResult::ReadFailed;
      break;
    }
    if (n == 0) break;
    const auto got = static_cast<std::size_t>(n);
    total += got;
    // minizip never inflates past the recorded size; the check keeps that promise local.
    if (total > last_.uncompressedSize) {
      result = ArchiveResult::BadData;
      break;
    }
    crc = crc32(crc, buffer_.data(), static_cast<uInt>(got));
    if (!file.Write(std::span<const uint8_t>(buffer_.data(), got))) {
      result = ArchiveResult::WriteFailed;
      break;
    }
  }
  const int closed = unzCloseCurrentFile(Zip(zip_));
  currentOpen_ = false;
  if (result != ArchiveResult::Ok) return result;
  if (total != last_.uncompressedSize) return ArchiveResult::ReadFailed;
  if (closed == UNZ_CRCERROR || crc != last_.crc) return ArchiveResult::BadData;

  unsigned mode = fileMode_;
  if ((last_.attributes & kAttributeReadOnly) != 0) mode &= ~0222U;
  if (!file.Commit(mode, FileTimeToTimespec(last_.lastAccess),
                   FileTimeToTimespec(last_.lastWrite))) {
    return ArchiveResult::WriteFailed;
  }
  written_ += total;
  return ArchiveResult::Ok;
}

bool CreateDirectoryPath(const std::string& base, const std::string& path) {
  const std::string full = base + path;
  if (full.empty() || full.size() >= PATH_MAX) return false;
  for (std::size_t at = 1; at <= full.size(); ++at) {
    if (at < full.size() && full[at] != '/') continue;
    const std::string prefix = full.substr(0, at);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace Calyxon::Help
