/*
 * Reads the entries of a zip archive by index and unpacks them below a destination folder.
 * Describe moves minizip to an entry, caches its details in last_ and tries to leave the entry
 * open; GetEntry and ExtractEntry both go through it unless the index is the cached one.
 * ExtractEntry checks name, kind and size limits, then WriteFile sends the data through CopyStored
 * or Inflate into a PendingFile. The object holds a single minizip position and a single open
 * entry, so its calls must not overlap. Close may come at any time, and later calls then return
 * BadIndex.
 */
#include "help/HelpArchive.h"

#include <sys/stat.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <climits>

#include "help/ArchiveSource.h"
#include "help/EntryName.h"

namespace Calyxon::Help {
namespace {

// Longest stored name looked at: kMaxEntryNameUnits characters of at most four bytes.
constexpr uLong kMaxStoredNameBytes = 4 * kMaxEntryNameUnits;
constexpr uint32_t kFlagEncrypted = 0x0001;

unzFile Zip(void* zip) { return static_cast<unzFile>(zip); }

// A new file's permissions before the umask, which the kernel applies when it creates the
// file; a read-only entry loses the write bits.
constexpr unsigned kNewFileMode = 0666;
// Taken from 0666 these leave 0444.
constexpr unsigned kWriteBits = 0222;

}  // namespace

bool ArchiveEntry::IsDirectory() const {
  if ((attributes & kAttributeDirectory) != 0) return true;
  // Some archives mark a folder only by the separator at the end of its name. The raw name is
  // tested, hence both separators.
  return !storedName.empty() && (storedName.back() == '/' || storedName.back() == '\\');
}

// The destination must already exist, because OpenFolder does not create it. Each failure returns
// null, and the handles opened so far are closed by their owners.
std::unique_ptr<HelpArchive> HelpArchive::Open(const std::string& path,
                                               const std::string& destination,
                                               ArchiveLimits limits) {
  FolderHandle folder = OpenFolder(destination);
  if (!folder.Valid()) return nullptr;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(path, limits.inMemoryBytes);
  if (!source) return nullptr;
  unzFile zip = Zip(source->Zip());
  unz_global_info64 global{};
  // Entry indexes are int, so an archive with more entries than an int can count is refused before
  // the cast.
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry > INT_MAX) return nullptr;
  const int count = static_cast<int>(global.number_entry);
  // An archive without entries still opens, with a count of 0; there is no first entry to go to.
  if (count > 0 && unzGoToFirstFile(zip) != UNZ_OK) return nullptr;
  return std::unique_ptr<HelpArchive>(
      new HelpArchive(std::move(source), count, std::move(folder), limits));
}

// zip_ is read from the member source_, because the parameter is empty after the move. Members are
// initialised in the order of their declaration, so source_ must be declared before zip_.
HelpArchive::HelpArchive(std::unique_ptr<ArchiveSource> source, int count, FolderHandle destination,
                         ArchiveLimits limits)
    : source_(std::move(source)),
      zip_(source_->Zip()),
      count_(count),
      destination_(std::move(destination)),
      limits_(limits) {}

HelpArchive::~HelpArchive() { Close(); }

void HelpArchive::Close() {
  if (zip_ == nullptr) return;
  // The open entry is closed while the zip handle still exists; resetting source_ then closes the
  // handle itself. The null test above makes a second Close, such as the destructor's, do nothing.
  CloseCurrent();
  source_.reset();
  zip_ = nullptr;
  count_ = 0;
  lastIndex_ = -2;
}

void HelpArchive::CloseCurrent() {
  if (currentOpen_) unzCloseCurrentFile(Zip(zip_));
  currentOpen_ = false;
}

// minizip steps only forward through the directory, so going back starts again at the first entry:
// from 7 to 3 takes one jump and three steps. Reading entries in rising order is therefore
// cheapest.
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
  // Cleared before anything can fail, so that last_ is not taken for an entry that was only half
  // described. The value -2 is used because -1 is a valid argument of GetEntry.
  lastIndex_ = -2;
  if (!Position(index)) return ArchiveResult::BadArchive;
  unz_file_info64 info{};
  char stored[kMaxStoredNameBytes + 1];
  if (unzGetCurrentFileInfo64(Zip(zip_), &info, stored, sizeof stored, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return ArchiveResult::BadArchive;
  }
  ArchiveEntry entry;
  entry.index = index;
  // A longer name is cut short in the buffer: such an entry gets no name and is skipped.
  if (info.size_filename <= kMaxStoredNameBytes) {
    // Assigned with its length, not as a C string, so an embedded NUL is kept and SafeEntryName
    // can refuse it.
    entry.storedName.assign(stored, info.size_filename);
    // An empty name tells the caller that the entry has no usable place below the folder.
    entry.name = SafeEntryName(entry.storedName).value_or(std::string());
  }
  const auto made = static_cast<uint32_t>(info.version);
  const auto external = static_cast<uint32_t>(info.external_fa);
  entry.attributes = EntryAttributes(made, external);
  entry.symbolicLink = IsSymbolicLinkEntry(made, external);
  entry.encrypted = (info.flag & kFlagEncrypted) != 0;
  entry.compressedSize = info.compressed_size;
  entry.uncompressedSize = info.uncompressed_size;
  entry.crc = static_cast<uint32_t>(info.crc);
  entry.method = static_cast<int>(info.compression_method);

  // The extended timestamp sits in the local header's extra field, which minizip reads
  // once the entry is open; the entry stays open for an extraction that follows.
  std::vector<uint8_t> extra;
  // A failed open is no error here: the entry keeps its DOS time for all three times, and
  // WriteFile tries the open again.
  if (unzOpenCurrentFile(Zip(zip_)) == UNZ_OK) {
    currentOpen_ = true;
    // Called with a null buffer, minizip returns the size of the extra field; the second call
    // copies it. The vector is then cut to what was really copied, so that EntryTimesFrom sees no
    // filler.
    const int size = unzGetLocalExtrafield(Zip(zip_), nullptr, 0);
    if (size > 0) {
      extra.resize(static_cast<std::size_t>(size));
      const int got = unzGetLocalExtrafield(Zip(zip_), extra.data(), static_cast<unsigned>(size));
      extra.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
  }
  // Archives carry few distinct DOS times, and converting one consults the time zone.
  const auto dos = static_cast<uint32_t>(info.dosDate);
  // dosKnown_ is needed beside the key, since no value of dosKey_ could mark an empty cache: an
  // entry's date field may hold any number.
  if (!dosKnown_ || dos != dosKey_) {
    dosTime_ = DosTimeToFileTime(dos);
    dosKey_ = dos;
    dosKnown_ = true;
  }
  const EntryTimes times = EntryTimesFrom(dosTime_, extra);
  entry.creation = times.creation;
  entry.lastAccess = times.lastAccess;
  entry.lastWrite = times.lastWrite;
  last_ = std::move(entry);
  lastIndex_ = index;
  return ArchiveResult::Ok;
}

ArchiveResult HelpArchive::GetEntry(int index, ArchiveEntry& entry) {
  if (zip_ == nullptr || index < -1 || index >= count_) return ArchiveResult::BadIndex;
  // Index -1 asks about the archive as a whole: the entry comes back blank except for index, which
  // holds the number of entries.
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
  // The target comes from the caller and need not be the entry's own name, so it is checked here
  // too. This also rules out an empty target, which target.back() below relies on.
  if (!IsContainedName(target)) return ArchiveResult::UnsafeName;
  if (last_.symbolicLink || last_.encrypted) return ArchiveResult::Refused;
  if (last_.IsDirectory() || target.back() == '/') {
    // A folder entry only creates the folder and any missing parents; its recorded times and
    // attributes are not applied.
    return OpenContainedFolder(destination_, target, true).Valid() ? ArchiveResult::Ok
                                                                   : ArchiveResult::CreateFailed;
  }
  if (last_.uncompressedSize > limits_.entryBytes) return ArchiveResult::EntryTooLarge;
  // Subtracts instead of adding, so a huge recorded size cannot overflow the sum: with a total of
  // 100 and 70 written, 30 are left and an entry of 40 is refused. The min keeps the subtraction
  // from going below zero.
  if (last_.uncompressedSize > limits_.totalBytes - std::min(written_, limits_.totalBytes)) {
    return ArchiveResult::ArchiveTooLarge;
  }
  return WriteFile(target);
}

ArchiveResult HelpArchive::WriteFile(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  // Splits at the last slash: "a/b/c.txt" gives "a/b" and "c.txt". Without a slash the folder part
  // is empty, and OpenContainedFolder then returns the destination itself.
  const std::string folderPart =
      slash == std::string::npos ? std::string() : target.substr(0, slash);
  const std::string fileName = slash == std::string::npos ? target : target.substr(slash + 1);
  // Entries come folder by folder: the last folder stays open for the next entry.
  if (!lastFolder_.Valid() || folderPart != lastFolderName_) {
    lastFolder_ = OpenContainedFolder(destination_, folderPart, true);
    lastFolderName_ = folderPart;
  }
  if (!lastFolder_.Valid() || fileName == ".") return ArchiveResult::CreateFailed;
  unsigned mode = kNewFileMode;
  if ((last_.attributes & kAttributeReadOnly) != 0) mode &= ~kWriteBits;
  // Each return before a successful Commit drops the temporary file through its destructor, so a
  // target already there stays as it was.
  PendingFile file(lastFolder_, fileName, mode);
  if (!file.Valid()) return ArchiveResult::CreateFailed;

  // The entry may be closed although it is the cached one, for example when it is extracted a
  // second time. minizip still stands on it, so it can simply be opened again.
  if (!currentOpen_) {
    if (unzOpenCurrentFile(Zip(zip_)) != UNZ_OK) return ArchiveResult::BadArchive;
    currentOpen_ = true;
  }
  const ArchiveResult result = StoredInMemory() ? CopyStored(file) : Inflate(file);
  if (result != ArchiveResult::Ok) return result;
  if (!file.Commit(FileTimeToTimespec(last_.lastAccess), FileTimeToTimespec(last_.lastWrite))) {
    return ArchiveResult::WriteFailed;
  }
  // Counted only after the commit, so failed entries use up none of the total; an entry extracted
  // twice counts twice.
  written_ += last_.uncompressedSize;
  return ArchiveResult::Ok;
}

bool HelpArchive::StoredInMemory() const {
  return last_.method == kMethodStored && !source_->Bytes().empty() &&
         last_.compressedSize == last_.uncompressedSize;
}

// A stored entry of an archive held in memory is written straight from the archive's
// bytes, chunk by chunk, and checked against its CRC here.
ArchiveResult HelpArchive::CopyStored(PendingFile& file) {
  const std::span<const unsigned char> bytes = source_->Bytes();
  // minizip can tell where the entry's data starts only while the entry is open, so this must come
  // before the close.
  const uint64_t start = unzGetCurrentFileZStreamPos64(Zip(zip_));
  const int closed = unzCloseCurrentFile(Zip(zip_));
  currentOpen_ = false;
  // The start is tested first, so the subtraction cannot wrap. With 1000 bytes, start 900 and a
  // size of 150, only 100 are left and the entry is refused.
  if (closed != UNZ_OK || start > bytes.size() || bytes.size() - start < last_.uncompressedSize) {
    return ArchiveResult::ReadFailed;
  }
  uLong crc = crc32(0L, Z_NULL, 0);
  for (uint64_t done = 0; done < last_.uncompressedSize;) {
    const uint64_t left = last_.uncompressedSize - done;
    const std::size_t chunk = left < kChunkSize ? static_cast<std::size_t>(left) : kChunkSize;
    const std::span<const uint8_t> part =
        bytes.subspan(static_cast<std::size_t>(start + done), chunk);
    crc = crc32(crc, part.data(), static_cast<uInt>(part.size()));
    if (!file.Write(part)) return ArchiveResult::WriteFailed;
    done += chunk;
  }
  // The data is already in the temporary file at this point, but WriteFile commits only on Ok, so
  // a mismatch never reaches the target name.
  return crc == last_.crc ? ArchiveResult::Ok : ArchiveResult::BadData;
}

ArchiveResult HelpArchive::Inflate(PendingFile& file) {
  // The buffer is allocated for the first entry that needs it and kept for the later ones.
  if (buffer_.empty()) buffer_.resize(kChunkSize);
  uint64_t total = 0;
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
    if (!file.Write(std::span<const uint8_t>(buffer_.data(), got))) {
      result = ArchiveResult::WriteFailed;
      break;
    }
  }
  // Closed on the error paths too, so currentOpen_ stays true to minizip's state. The return value
  // is kept because minizip reports a CRC mismatch when the entry is closed.
  const int closed = unzCloseCurrentFile(Zip(zip_));
  currentOpen_ = false;
  if (result != ArchiveResult::Ok) return result;
  // The data ended before the recorded size. This is tested ahead of closed, since minizip
  // compares the CRC only after the entry was read to its end.
  if (total != last_.uncompressedSize) return ArchiveResult::ReadFailed;
  // With the whole recorded size read, minizip has checked the data against its CRC.
  return closed == UNZ_OK ? ArchiveResult::Ok : ArchiveResult::BadData;
}

bool CreateDirectoryPath(const std::string& base, const std::string& path) {
  // The two parts are joined without a separator, so one of them has to bring the '/'.
  const std::string full = base + path;
  // PATH_MAX includes the terminating NUL, so a path of exactly that length is already too long.
  if (full.empty() || full.size() >= PATH_MAX) return false;
  // Creates each prefix that ends before a '/' and then the full path: "/a/b" makes "/a" and
  // "/a/b". Starting at 1 skips the empty prefix before a leading '/'.
  for (std::size_t at = 1; at <= full.size(); ++at) {
    if (at < full.size() && full[at] != '/') continue;
    const std::string prefix = full.substr(0, at);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // mkdir also gives EEXIST when a plain file has the name, so the end result is checked to be a
  // folder.
  return stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace Calyxon::Help
