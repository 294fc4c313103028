/*
 * Opens a zip archive for minizip, over a memory buffer when the whole file fits the limit and
 * could be read, else through minizip's own file access. In the memory case Open passes minizip a
 * table of callbacks and the address of the Memory member as the opaque pointer. MemoryOpen hands
 * that pointer back as the stream, so the read, tell and seek callbacks all work on one shared
 * position. They keep it between 0 and the buffer's size, and their unsigned subtractions rely on
 * that.
 */
#include "help/ArchiveSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cstring>
#include <memory>
#include <vector>

#include "help/ContainedFile.h"

namespace Calyxon::Help {
namespace {

using MemoryFile = ArchiveSource::Memory;

// The whole file, or false when it cannot be read or is too large to hold.
bool ReadWhole(const std::string& path, uint64_t limit, std::vector<unsigned char>& bytes) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat info {};
  // The sign is tested before the cast, as a negative size would turn into a huge unsigned one.
  bool ok =
      fstat(fd, &info) == 0 && info.st_size >= 0 && static_cast<uint64_t>(info.st_size) <= limit;
  if (ok) bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    // A read may return fewer bytes than asked for, so the loop goes on from what is done. A
    // return of 0 here means the file ended before the size fstat gave, and counts as a failure.
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return ok;
}

// minizip's file functions over a MemoryFile. The archive is read-only: writes fail.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* file = static_cast<MemoryFile*>(stream);
  const ZPOS64_T left = file->bytes.size() - file->position;
  // Cuts the request at the end of the buffer: with 10 bytes, position 8 and size 4, count is 2.
  // The short count is how minizip learns of the end.
  const uLong count = size < left ? size : static_cast<uLong>(left);
  if (count == 0) return 0;
  std::memcpy(buffer, file->bytes.data() + file->position, count);
  file->position += count;
  return count;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) {
  return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* file = static_cast<MemoryFile*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = file->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = file->bytes.size();
      break;
    default:
      return -1;
  }
  // Compares against the room left rather than adding first, so a huge offset cannot wrap around.
  // Seeking exactly to the end is allowed.
  if (offset > file->bytes.size() - base) return -1;
  file->position = base + offset;
  return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

}  // namespace

std::unique_ptr<ArchiveSource> ArchiveSource::Open(const std::string& path,
                                                   uint64_t inMemoryBytes) {
  std::unique_ptr<ArchiveSource> source(new ArchiveSource());
  if (inMemoryBytes > 0 && ReadWhole(path, inMemoryBytes, source->memory_.bytes)) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = MemoryOpen;
    functions.zread_file = MemoryRead;
    functions.zwrite_file = MemoryWrite;
    functions.ztell64_file = MemoryTell;
    functions.zseek64_file = MemorySeek;
    functions.zclose_file = MemoryClose;
    functions.zerror_file = MemoryError;
    // This address stays valid when the unique_ptr is moved, because the ArchiveSource itself
    // stays where it is on the heap.
    functions.opaque = &source->memory_;
    source->zip_ = unzOpen2_64(path.c_str(), &functions);
  } else {
    source->zip_ = unzOpen64(path.c_str());
  }
  if (source->zip_ == nullptr) return nullptr;
  return source;
}

ArchiveSource::~ArchiveSource() {
  // Runs before memory_ is destroyed, so the callbacks still have their buffer while minizip
  // closes.
  if (zip_ != nullptr) unzClose(static_cast<unzFile>(zip_));
}

}  // namespace Calyxon::Help
